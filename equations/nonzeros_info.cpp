// kywceqinfo: the submatrix nonzeros information file.
#include "equations/nonzeros_info.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "equations/header_forms.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/formula_tables.h"
#include "startup/command_file_options.h"

namespace equations {

namespace {

namespace hf = header_forms;

constexpr std::size_t llfilename = 512;
// CNZ labels its rows and columns with 12-character names, while CENM and CVNM carry the same
// lists at 20 and 15. Names that first differ after character 12 can therefore still be told apart
// through those two headers, position by position.
constexpr std::int32_t llelement = 12;
constexpr std::int32_t lleqnm = 20;
constexpr std::int32_t llvcnm = 15;

[[noreturn]] void stop(std::string_view text, int kind, std::string& errmes) {
    hf::stop("KYWCEQInfo", text, kind, errmes);
}

}  // namespace

// Everything that can be checked in the tables is checked before the unit is taken and the file
// made, so a stop for short tables or a wrong row count leaves no half-written file behind.
void kywceqinfo(std::string_view caller, std::string& errmes) {
    BRANTEL_CALLINFO("KYWCEQInfo");
    // ---- the caller and the request
    if (base::trim_right(caller) != "ky") {
        stop("E-Unexpected CALLER: " + std::string(caller), base::prog_err_id, errmes);
    }
    const auto& options = startup::cmf_options;
    if (!options.wrsmz) return;

    const auto& eq = model_tables::eq;
    const auto& lists = memory::jwinc1;
    const std::int32_t numceq = eq.numceq;
    const std::int32_t numcvc = lists.numcvc;
    // A negative count cast straight to size_t would become a huge length, so it is clamped to 0
    // first; ne and nv serve for sizes and loops here.
    const auto ne = static_cast<std::size_t>(std::max(numceq, 0));
    const auto nv = static_cast<std::size_t>(std::max(numcvc, 0));
    // ceqrinfo needs one value for each pair of equation and variable: 3 equations and 4 variables
    // need 12. The copies below index up to these lengths without further tests. Longer tables are
    // accepted and their tails ignored.
    if (eq.ceqnam.values().size() < ne || eq.ceqrinfo.values().size() < ne * nv ||
        lists.cvcnam.values().size() < nv || lists.cvcncp.values().size() < nv) {
        stop("E-Condensed tables shorter than NUMCEQ and NUMCVC", base::prog_err_id, errmes);
    }

    // The rows of the condensed equations, checked before the file is made.
    std::vector<std::int32_t> rows;
    // The bounds also stop at the end of eqstat and neq, so a table that is too short yields fewer
    // rows and is caught by the comparison with ne, not by an access past its end.
    for (int i = 1; i <= eq.numeq && i <= eq.eqstat.size() && i <= eq.neq.size(); ++i) {
        if (eq.eqstat(i) == 'c') rows.push_back(eq.neq(i));
    }
    if (rows.size() != ne) stop("E-Condensed equations differ from NUMCEQ", base::prog_err_id, errmes);
    // With no condensed equations the array still gets one element, because NCQB is declared below
    // with length max(numceq, 1). This must follow the count check, which the extra 0 would upset.
    if (rows.empty()) rows.push_back(0);

    // ---- the file
    // The given name without its leading and trailing blanks.
    std::string_view given = base::trim_right(options.smzfil);
    // For a blank name find_first_not_of gives npos; the min turns that into the whole length, and
    // the file name is then the suffix alone.
    given.remove_prefix(std::min(given.find_first_not_of(' '), given.size()));
    std::string fname(given);
    fname += "-CEQNZ.har";
    // The cut is made after the 10-character suffix is added, so a given name of up to 502
    // characters keeps the suffix whole.
    if (fname.size() > llfilename) fname.resize(llfilename);
    int unit = 0;
    std::string desc = "CEQInf";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, fname, "new", "header", openok, errmes);
    if (!openok) stop("E-Unable to open CEQInfo file", base::user_err_id, errmes);

    std::vector<std::string> elements;
    std::vector<float> counts;
    try {
        // ---- element names: the equations', then the variables', 12 characters.
        // Names equal in their first 12 characters stay as they are.
        elements.reserve(ne + nv);
        for (std::size_t i = 0; i < ne; ++i) elements.push_back(base::pad_to(eq.ceqnam.values()[i], llelement));
        for (std::size_t i = 0; i < nv; ++i) elements.push_back(base::pad_to(lists.cvcnam.values()[i], llelement));

        // ---- CNZ: a pair without a submatrix (-1) is written as 0
        counts.assign(eq.ceqrinfo.values().begin(),
                      eq.ceqrinfo.values().begin() + static_cast<std::ptrdiff_t>(ne * nv));
        std::replace(counts.begin(), counts.end(), -1.0F, 0.0F);
    } catch (const std::bad_alloc&) {
        // The handler reports the space wanted, not what was obtained. Its counts are widened to
        // 64 bits for the byte sums.
        const auto names = static_cast<std::int64_t>(ne + nv);
        base::memory_ran_out("KYWCEQInfo", "the nonzeros information",
                             base::bytes_sum({base::bytes_of<std::string>(names),
                                              base::bytes_of<float>(static_cast<std::int64_t>(ne * nv))}));
    }
    headers::dim15 dims = headers::ones15();
    dims[0] = numceq;
    dims[1] = numcvc;
    headers::old_setel_bits flat;
    flat.acdmkn = true;
    flat.acdim = 2;
    flat.csname = base::pad_to("CREQInfo", 12);
    flat.stknow = true;
    flat.rdstnm = {base::pad_to("CondEqNames", 12), base::pad_to("CondVcNames", 12)};
    flat.stno = {1, 2};
    flat.rdelst = {"k", "k"};
    flat.elno = {0, 0};
    // Both sets draw their names from the one elements list, the variables following the
    // equations. With 3 equations the first set starts at 1 and the second at 4, so the order of
    // the two filling loops matters.
    flat.rdelad = {1, numceq + 1};
    flat.stel = elements;
    headers::put7re(unit, "CNZ ", counts, dims, headers::ones15(), dims, true, flat,
                    hf::long_name("Number of nonzeros in each submatrix in condensed system"), true, errmes);
    counts = {};

    // ---- names
    std::string eqnames = hf::pack(eq.ceqnam.values(), numceq, lleqnm);
    headers::putcv(unit, "CENM", hf::strings_of(eqnames, lleqnm), std::max(numceq, 1), 1, numceq, lleqnm,
                   hf::long_name("Equations in condensed system"), errmes);
    std::string vcnames = hf::pack(lists.cvcnam.values(), numcvc, llvcnm);
    headers::putcv(unit, "CVNM", hf::strings_of(vcnames, llvcnm), std::max(numcvc, 1), 1, numcvc, llvcnm,
                   hf::long_name("Variables in condensed system"), errmes);

    // ---- rows of the condensed equations, components of the condensed variables
    headers::putim(unit, "NCQB", rows, std::max(numceq, 1), 1, numceq, 1,
                   hf::long_name("Number of equations in each block in condensed system"), errmes);
    headers::putim(unit, "NCVB", lists.cvcncp.values(), std::max(numcvc, 1), 1, numcvc, 1,
                   hf::long_name("Number of components in variables in condensed system"), errmes);

    // ---- close and keep
    headers::clnwhf(unit, "keep", errmes);
    // The unit taken by zvuni2 is given back only once clnwhf has closed the file on it.
    files::zvunit("end", unit, errmes);
}

}  // namespace equations
