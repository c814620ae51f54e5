// The steps of the READ/WRITE/DISPLAY dispatcher that end in the writers of
// sets, GAMS files, tables and column-order arrays.
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "data/low_memory.h"
#include "data/text_headings.h"
#include "data/text_writes.h"
#include "data/text_writes_detail.h"
#include "data/value_writes.h"
#include "memory/argument_sets.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"

namespace data::dispatch_steps {

namespace {

using text_writes_detail::put;
using text_writes_detail::stop;

// Prepares what a writer needs and hands over to it. A set gets a long name or a comment heading
// before kywse; a coefficient for a GAMS file is first gathered as reals in one work array for
// kywrig; a table goes straight to kywrtbl, or out as a heading followed by column-order values.
// The three functions do not call one another and share only the model's tables.
constexpr std::string_view blank_long_name_request = " % Blank long name %";

}  // namespace

void write_one_set(std::int32_t setno, char filekind, int actun, std::string_view header,
                   std::string_view statement_long_name, std::string& errmes) {
    const auto& st = model_tables::st;
    const std::string name(base::trim_right(st.stnam(setno)));
    const text_data::set_tables sets = model_text_set_tables();
    if (filekind == 'h') {
        std::string lname;
        // A statement can ask for a blank long name by giving this fixed text, compared without
        // trailing blanks. An empty statement name means the default below instead.
        if (base::trim_right(statement_long_name) == base::trim_right(blank_long_name_request)) {
            lname.clear();
        } else if (!base::trim_right(statement_long_name).empty()) {
            lname = std::string(base::trim_right(statement_long_name));
        } else {
            // A set REG with the label Regions gives "Set REG Regions"; the cut keeps the long
            // name within 70 characters.
            lname = "Set " + name + " " + std::string(base::trim_right(st.stlb(setno)));
            if (lname.size() > 70) lname.resize(70);
        }
        kywse('h', actun, setno, sets, header, lname, errmes);
        return;
    }
    if (filekind == 't') put(actun, "\\\\n! Elements of the set '" + name + "\\\\n! -------------------------\\\\n");
    kywse(filekind, actun, setno, sets, header, " ", errmes);
}

void write_gams(std::string_view csvctp, std::int32_t object, int actun, bool report, std::string& errmes) {
    if (csvctp != "cs" || object <= 0) stop("KYDORWD", "E-Expect CSNO>0 for write to GAMS file", errmes);
    const auto& cs = model_tables::cs;
    if (cs.csnind(object) > 7) {
        base::say("\\\\n Sorry, writes to GAMS files not yet implemented\\\\n   for Coefficients with more than 7 "
                  "arguments..");
        stop("KYDORWD", "E-GAMS writes not implemented NIND>7", errmes, base::user_err_id);
    }
    std::int32_t nind = 0;
    std::array<std::int32_t, memory::mmfullargs> sets{};
    memory::getfullargsetno("cs", object, nind, sets, errmes);
    const std::string name(base::trim_right(cs.csnam(object)));
    if (cs.cstp(object) == 'i') base::say(" [Writing integer coefficient \"" + name + "\" as reals.]");
    gams_values values;
    values.csdim = nind;
    values.csname = cs.csnam(object);
    std::int64_t total = 1;
    for (std::int32_t k = 0; k < nind; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        values.stn[ku] = sets[ku];
        values.d[ku] = std::max(model_tables::st.ssz(sets[ku]), 0);
        // The product is kept in 64 bits: sizes 3 and 4 give 12, and a coefficient without
        // arguments leaves it at 1.
        total *= values.d[ku];
    }
    // One place is kept even when an empty set makes total 0, so work is not empty.
    std::vector<float> work(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 0.0F);
    std::vector<double> no_double;
    std::vector<std::int32_t> no_int;
    // The values are fetched as reals whatever the coefficient's type, so only work gets room and
    // the double and integer arrays stay empty. This has to come before kywrig, which writes the
    // values gathered here.
    kyccuvv("cs", object, false, "arr-nogaps", true, static_cast<std::int64_t>(work.size()), work, 1, false, 0,
            no_double, 1, false, 0, no_int, 1, errmes);
    values.arr = work;
    std::string setdn;
    kywrig(actun, values, model_text_set_tables(), report, false, setdn, true, " ", errmes);
}

void write_table(std::int32_t igno, std::int32_t tbn, int actun, bool as_column_arrays, std::int32_t numsstouse,
                 std::string& errmes) {
    if (!as_column_arrays) {
        kywrtbl(igno, tbn, actun, errmes);
        kychmemaftig(igno, errmes);
        return;
    }
    const auto& wr = model_tables::wr;
    const auto& cs = model_tables::cs;
    const std::int32_t csno = wr.wrcsn(tbn);
    const std::int32_t nind = cs.csnind(csno);
    write_arguments args{}, isin{};
    heading_args15 num{}, setno{}, eltno{};
    for (std::int32_t k = 0; k < nind && k < memory::mmrwdargs; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        args[ku] = wr.wrarg(tbn)(k + 1);
        isin[ku] = wr.wrseteltisin(tbn)(k + 1);
        // Argument 5 means the whole of set 5, with its size. Argument -3 with 12 in wrseteltisin
        // means element 3 of set 12, which counts as size 1 in the heading.
        if (args[ku] > 0) {
            setno[ku] = args[ku];
            num[ku] = model_tables::st.ssz(args[ku]);
        } else {
            setno[ku] = isin[ku];
            eltno[ku] = -args[ku];
            num[ku] = 1;
        }
    }
    kyhwct2(actun, base::pad_to(cs.csnam(csno), 40), cs.cstp(csno), nind, num, ",", " ", setno, eltno,
            model_heading_set_tables(), errmes);
    // Called after the heading so that the values follow it. args keeps the signed form, with isin
    // naming the set of a single element.
    kywctxa(csno, 15, args, isin, actun, numsstouse, errmes);
}

}  // namespace data::dispatch_steps
