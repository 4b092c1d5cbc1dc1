#include "shell/invoicetable.h"

#include "kit/data/memtable.h"

namespace tavro::shell {

using data::FieldType;

void declareTFatura(data::MemTable& t) {
    if (t.fieldDefs().isEmpty()) {
        struct Def {
            const char* name;
            int size;
        };
        // Sizes are those of the basket profile's columns the values end in, or shorter.
        static const Def texts[] = {
            {"ADI", 150},    {"SOYADI", 150},       {"TELEFON", 20}, {"ADRES1", 200},
            {"ADRES2", 200}, {"IL", 150},           {"ILCE", 150},   {"TCKIMLIK", 11},
            {"EMAIL", 150},  {"VERGIDAIRESI", 150}, {"VERGINO", 15}, {"FIRMAUNVANI", 150},
            {"FAKS", 12},
        };
        for (const Def& d : texts)
            t.addFieldDef(QLatin1String(d.name), FieldType::ftString, d.size);
        t.addFieldDef(QStringLiteral("KISITIPI"), FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("FATURATIPI"), FieldType::ftInteger);
        t.AfterInsert = TFaturaAfterInsert;
    }
    if (!t.active()) t.open();
}

void TFaturaAfterInsert(data::DataSet& t) {
    t.fieldByName(u"KISITIPI")->setValue(int(Kurum));
    t.fieldByName(u"FATURATIPI")->setValue(int(EArsiv));
}

}  // namespace tavro::shell
