#pragma once

// The account's CMS bands as stored (VOR_CMS): dated rows of four bands, each a rate in
// percent and an upper limit in Euro and in Lire (0: open upwards). Rows come by date,
// then CMS_ID; rates are the single-precision values nearest to those stored; limits are
// copied as stored, neither currency derived from the other. The one reader of the
// table, through its declaration: the band editor and the engines build on it.

#include "platform/db.h"
#include "platform/vb.h"

#include <array>
#include <vector>

namespace cms {

struct RigaCMS {
    long long id = 0;  // CMS_ID
    vb::Date data;     // CMS_DataRuriridomento
    std::array<float, 4> rate{};
    std::array<double, 4> veLimite{}, vlLimite{};
};

// Appends every row to `out`; a row the declaration refuses raises vb::Error naming it
// ("CMS n. 3: Data Variazione mancante"), `out` as it was.
void readRows(db::Connection& conto, std::vector<RigaCMS>& out);

}  // namespace cms
