#pragma once
// TFatura: the invoice details of the current sale, one row at most. The invoice dialog fills it;
// the invoice completion copies it into the sale's basket profiles; the sale reset empties it.
#include <QString>

namespace tavro::data {
class DataSet;
class MemTable;
}  // namespace tavro::data

namespace tavro::shell {

// Buyer types (KISITIPI) and invoice kinds (FATURATIPI) of the invoice row.
enum FaturaKisiTipi { Kurum = 0, Sahis = 1 };
enum FaturaTipi { EFatura = 2, EArsiv = 3 };

// Declares the fields of TFatura (once) and opens it. A new row starts as a company buyer with an
// e-archive invoice (TFaturaAfterInsert).
void declareTFatura(data::MemTable& TFatura);
void TFaturaAfterInsert(data::DataSet& TFatura);

}  // namespace tavro::shell
