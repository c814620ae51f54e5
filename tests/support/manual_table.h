// The program's manual-reference table, loaded through the hook that
// start-up gives the message layer, for tests that do not run start-up.
#pragma once

#include "base/manref_lookup.h"
#include "manual/manref.h"

namespace test_support {

inline void install_manual_table() {
    base::manual_table_loader loader;
    loader.getnhelpid = manual::getnhelpid;
    loader.gethelpdate = manual::gethelpdate;
    loader.setmanref_id = manual::setmanref_id;
    loader.setmanref_sectionno = manual::setmanref_sectionno;
    loader.setmanref_text = manual::setmanref_text;
    base::set_manual_table_loader(loader);
}

}  // namespace test_support
