#pragma once
// The people list that the completion routine reads for one group of the sale: one PERSON
// element per guest record of the group, card records first, then ticket records, each in table
// order. The text is the platform's contract, kept to the character: the attribute literals with
// their blanks, single quotes around every value, XML escaping, amounts with a dot and two to ten
// decimals, dates as "yyyy-MM-dd".
#include <QDate>
#include <QString>

namespace tavro::data {
class DataSet;
}

namespace tavro::sale {

// "###0.00########" with a dot: 12.5 gives "12.50", a third "0.3333333333".
QString kisiTutari(double amount);

// `value` escaped for a single-quoted XML attribute: &, <, >, ' and " (and tab, line feed and
// carriage return, which a reader would otherwise fold into blanks) as character references.
// Characters XML cannot carry at all (other control characters, lone surrogates) are dropped.
QString xmlDegeri(const QString& value);

// KisiXmlOlustur: the people list of group `sepetAnahtari` from the card records `TKart` and the
// ticket records `TBilet`; the empty text when the group has no record. `pnrSayisi` is the
// booth's "PNR" count: above 1, every person's SORTORDER is 1, else its position in its table.
// `tekBilet` >= 0 sends only the ticket record at that row (a reservation per ticket, bulk
// sale); the group's cards are then left out.
QString KisiXmlOlustur(const data::DataSet& TKart, const data::DataSet& TBilet,
                       const QString& sepetAnahtari, int pnrSayisi, int tekBilet = -1);

}  // namespace tavro::sale
