#include "closure/component_tables_fill.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace closure {

namespace {

constexpr std::string_view routine = "FillComponentTables";

void stop(std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

// The first n entries of a 1-based column; false when it has fewer.
template <class T>
bool take(const model_tables::column<T>& c, int n, std::vector<T>& out) {
    if (n < 0 || c.size() < n) return false;
    out.assign(c.values().begin(), c.values().begin() + n);
    return true;
}

// zvi8toi4 into a local message, so that a text already in the caller's
// errmes is not taken for this conversion's failure.
bool to_i4(std::int64_t value8, std::int32_t& value4, std::string& errmes) {
    std::string local;
    base::zvi8toi4(value8, value4, local);
    if (!local.empty() && local.front() == 'E') {
        base::set_errmes(errmes, local);
        return false;
    }
    return true;
}

// Points the tables of s at its own vectors; the counts stay as they are.
void point(component_tables_store& s) {
    input::component_tables& t = s.tables;
    t.stnam = s.stnam;
    t.vcnind = s.vcnind;
    t.vcstn = s.vcstn;
    t.ssz = s.ssz;
    t.stelst = s.stelst;
    t.sttp = s.sttp;
    t.elad = s.elad;
    t.stel = s.stel;
    t.ssltsn = s.ssltsn;
    t.ssbgsn = s.ssbgsn;
    t.ssios = s.ssios;
    t.ssmpst = s.ssmpst;
    t.ssmp = s.ssmp;
}

struct run_tables {
    component_tables_store store;
    bool built = false;
};
run_tables& run() {
    static run_tables r;
    return r;
}

bool fill(component_tables_store& store, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& j1 = memory::jwinc1;
    const auto& j6 = memory::jwinc6;

    // Built apart and moved in at the end, so that a stop that returns leaves
    // the caller's store as it was.
    component_tables_store s;
    input::component_tables& t = s.tables;

    // Sets and their element names.
    const int numst = st.numst;
    if (!(take(st.stnam, numst, s.stnam) && take(st.ssz, numst, s.ssz) && take(st.stelst, numst, s.stelst) &&
          take(st.sttp, numst, s.sttp) && take(st.stadd, numst, s.elad))) {
        stop(errmes, "E-Set tables shorter than the number of sets");
        return false;
    }
    s.stel = memory::jwinc3.stel.values();

    // The condensed variables' argument sets, condensed variable after
    // condensed variable.
    const int numcvc = j1.numcvc;
    if (!take(j1.cvcnin, numcvc, s.vcnind)) {
        stop(errmes, "E-Condensed variable lists shorter than their count");
        return false;
    }
    std::int64_t nargs = 0;
    for (const int n : s.vcnind) {
        if (n < 0) {
            stop(errmes, "E-Negative number of arguments in CVCNIN");
            return false;
        }
        nargs += n;
    }
    if (nargs > j1.cvcstn.size() || !take(j1.cvcstn, static_cast<int>(nargs), s.vcstn)) {
        stop(errmes, "E-CVCSTN shorter than the condensed variables' arguments");
        return false;
    }

    // Subset relations. One that exists only after the simulation has no
    // element map yet: its small set becomes 0, so no chain uses it.
    const int numss = ss.numss;
    if (!(take(ss.ssltsn, numss, s.ssltsn) && take(ss.ssbgsn, numss, s.ssbgsn) && take(ss.ssios, numss, s.ssios) &&
          take(ss.ssmpst, numss, s.ssmpst))) {
        stop(errmes, "E-Subset tables shorter than the number of subsets");
        return false;
    }
    if (ss.ssmpst.size() > numss) s.ssmpst.push_back(ss.ssmpst(numss + 1));
    for (int i = 1; i <= numss && i <= ss.sspostsim.size(); ++i) {
        if (ss.sspostsim(i) == 'y') s.ssltsn[static_cast<std::size_t>(i - 1)] = 0;
    }

    // The element maps in 4 bytes; every value must fit.
    std::int32_t nssmp = 0;
    if (!to_i4(j6.nssmp, nssmp, errmes)) return false;
    if (nssmp < 0 || nssmp > j6.ssmp.size()) {
        stop(errmes, "E-NSSMP exceeds the subset-map store");
        return false;
    }
    s.ssmp.assign(static_cast<std::size_t>(nssmp), 0);
    for (std::int32_t i = 1; i <= nssmp; ++i) {
        const std::int64_t value8 = j6.ssmp.values()[static_cast<std::size_t>(i - 1)];
        std::int32_t& value4 = s.ssmp[static_cast<std::size_t>(i - 1)];
        if (base::zvi8toi4_fits(value8)) {
            value4 = static_cast<std::int32_t>(value8);
        } else if (!to_i4(value8, value4, errmes)) {
            return false;
        }
    }

    t.stvaav = true;
    t.numst = numst;
    t.ssinav = true;
    t.numss = numss;
    t.nssmp = nssmp;
    store = std::move(s);
    point(store);
    return true;
}

}  // namespace

void fill_component_tables(component_tables_store& store, std::string& errmes) {
    BRANTEL_CALLINFO("FillComponentTables");
    fill(store, errmes);
}

void build_model_component_tables(std::string& errmes) {
    BRANTEL_CALLINFO("FillComponentTables");
    if (fill(run().store, errmes)) run().built = true;
}

const input::component_tables& model_component_tables() { return run().store.tables; }

bool model_component_tables_built() { return run().built; }

void reset_model_component_tables() {
    run().store = component_tables_store{};
    run().built = false;
}

}  // namespace closure
