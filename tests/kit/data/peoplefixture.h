#pragma once
// A small table of people shared by the dataset tests.
#include <gtest/gtest.h>

#include "kit/data/datasource.h"
#include "kit/data/memtable.h"
#include "kit/os/apperror.h"

namespace tavro::data::testing {

// A table of people: ID, AD, YAS.
inline void declarePeople(MemTable& t) {
    t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("AD"), FieldType::ftWideString, 50);
    t.addFieldDef(QStringLiteral("YAS"), FieldType::ftInteger);
}

inline void fill(MemTable& t, const QList<QVariantList>& rows) {
    for (const QVariantList& r : rows) t.appendRecord(r);
    t.first();
}

inline QList<int> ids(DataSet& t, const char* field = "ID") {
    QList<int> out;
    const Field* f = t.fieldByName(QString::fromLatin1(field));
    for (int r = 0; r < t.recordCount(); ++r) out << t.valueAt(r, f).toInt();
    return out;
}

// Counts a signal's emissions.
struct Counter {
    int n = 0;
    int count() const { return n; }
    template <typename Signal>
    Counter(DataSource* src, Signal sig) {
        QObject::connect(src, sig, src, [this] { ++n; });
    }
};

class People : public ::testing::Test {
  protected:
    void SetUp() override {
        t.setName(QStringLiteral("TKisi"));
        declarePeople(t);
        t.open();
        fill(t, {{1, QStringLiteral("Ayşe"), 30},
                 {2, QStringLiteral("Burak"), 25},
                 {3, QStringLiteral("Cem"), 40}});
    }
    int id() { return t.fieldByName(u"ID")->asInteger(); }
    MemTable t;
};

// Throws from the store when asked to, like a database refusing a row.
class RefusingTable : public MemTable {
  public:
    bool refuse = false;

  protected:
    void internalPost(RecordBuffer&, bool) override {
        if (refuse) throw AppError(QStringLiteral("UNIQUE constraint failed: T.ID"));
    }
    void internalDelete(RecordBuffer&) override {
        if (refuse) throw AppError(QStringLiteral("FOREIGN KEY constraint failed"));
    }
};

}  // namespace tavro::data::testing
