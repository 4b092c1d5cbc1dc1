#pragma once
// The people list of a completion (the XML the booth sends) and reservation codes (PNR).
#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace tavro::parkdb::detail {

struct Person {
    QString uid;   // stored form, "{...}"
    QString type;  // ADULT, CHILD, BABY, DISABLED, GUIDE (CHILDREN is read as CHILD)
    QString name, surname, depart, author, idNo, email, phone, cardNo;
    bool hasCardNo = false;  // card persons carry the attribute, even when empty
    double amount = 0;       // PERSON_TOTAL_AMOUNT
    QDate validEnd;          // invalid when not sent
    int sortOrder = 0;
    QDate birthDate;  // invalid when not sent or the empty date (1899-12-30)
};

struct PeopleList {
    QList<Person> people;
    QString error;  // Turkish text; empty when the list was read
    bool ok() const { return error.isEmpty(); }
};

// Reads "<PEOPLE><PERSON UID='..' .../>...</PEOPLE>". An empty text is an empty list. Any
// malformed input (bad XML, a DTD, unknown elements, a missing or repeated UID, an unreadable
// number or date) gives an error and no people, never a partial list.
PeopleList parsePeople(const QString& xml);

// Characters of a reservation code: letters and digits without the look-alikes 0/O, 1/I/L.
inline constexpr char kPnrAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr int kPnrLength = 6;
// A random code of kPnrLength characters of kPnrAlphabet.
QString randomPnr(QRandomGenerator& rng);

}  // namespace tavro::parkdb::detail
