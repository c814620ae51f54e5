// kype3t: from a parsed extra WRITE or DISPLAY statement to its entries in the
// model's tables and its records on the EXS file.
#include "extra_statements/parsers/extra_writes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/exs_file.h"
#include "extra_statements/parsers/read_write_display.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace extra_statements {

namespace {

// Stops the run from kype3t.
void kype3t_stop(std::string_view message, int kind = base::prog_err_id) {
    base::error_stop("KYPE3T", message, kind);
}

// Refuses a variable whose values the solution does not hold: only the
// variables of the condensed system and those recovered by a backsolve can be
// written or displayed. Returns false after the stop.
bool kype3t_variable_in_solution(int vcno) {
    const auto& vc = model_tables::vc;
    if (vcno < 1 || vcno > vc.vcstat.size() || vcno > vc.vcnam.size()) {
        kype3t_stop("E-Variable number out of range");
        return false;
    }
    const char status = vc.vcstat(vcno);
    if (status == 'b' || status == 'c') return true;
    base::zv_to_out_1("t", 0,
                      "\\\\n %% Sorry, cannot write or display values of variable \"" + vc.vcnam(vcno) +
                          "\"\\\\n  since it has been substituted out of the model.\\\\n");
    kype3t_stop("E-Cannot write subbed out variable", base::user_err_id);
    return false;
}

}  // namespace

void kype3t(std::string_view caller, std::string_view igtype, int exsun, int mmel1, std::span<std::string> stel1,
            bool& exsuse, statement_context& ctx) {
    BRANTEL_CALLINFO("KYPE3T");
    auto& ig = model_tables::ig;
    auto& wr = model_tables::wr;
    auto& ds = model_tables::ds;
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;

    // ---- check the arguments
    if (caller != "ky" && caller != "jw") return kype3t_stop("E-unexpected caller");
    const bool iswrite = igtype == "wr";
    if (!iswrite && igtype != "ds") return kype3t_stop("E-Unexpected IGTYPE");
    if (!ctx.extras) return kype3t_stop("E-Expect EXTRAS true");
    if (iswrite) base::incpar(static_cast<long long>(wr.numwr) + 1, wr.mmnwr, "MMNWR", ctx.errmes);

    // ---- the tables as they are before the statement
    const int numigo = ig.numig;
    const int numsto = st.numst;
    const int numsso = ss.numss;
    if (numigo < 1) return kype3t_stop("E-Expect the statement's own entry in the statement list");

    // ---- parse the statement
    // The token cells start at 50 and grow as the statement needs: a long
    // legal statement is never refused for want of cells.
    token_store cells;
    std::array<int, rwd_arguments> xrdarg{};
    int xwrcsn = 0, xwrfln = 0, xdscsn = 0, tbn = 0, xigsc = 0, xigec = 0;
    char xwastp = ' ', xdastp = ' ', xwrvltp = 'c', xwrmaptp = ' ', wrtype = 'c', xigpsim = ' ';
    bool xwrvar = false;
    bool eof = false;
    bool echinf = true;
    std::string xwrhd, xwrlb, xwrln, xdslb;
    fhsrwd(igtype, eof, echinf, memory::jwinc1.tpstel, mmel1, stel1, cells, xrdarg, xwrcsn, xwastp, xwrfln, xwrhd,
           xwrlb, xwrln, xwrvltp, xwrvar, xwrmaptp, wrtype, xdscsn, xdastp, xdslb, tbn, xigsc, xigec, xigpsim, ctx);
    // Every stored statement ends with its ";": a parse that runs past the
    // end of the text means the store is damaged.
    if (eof) return kype3t_stop("E-EOF encountered");
    if (!fhpflags.semok) return;
    if (tbn < 1 || tbn != (iswrite ? wr.numwr : ds.numds)) return kype3t_stop("E-Statement not entered by the parser");

    // ---- the statement's own entry and its coefficient
    ig.igtbn(numigo) = tbn;
    ig.tcsrig += 1;
    base::incpar(ig.tcsrig, ig.dcsrig, "DCSRIG", ctx.errmes);
    ig.ncsrig(numigo) = 1;
    const int numig = ig.numig;
    if (numig > numigo) {
        // Statements were appended: the statement's own entry goes behind them.
        const std::string owntp = ig.igtp(numigo);
        const std::int32_t owntbn = ig.igtbn(numigo);
        for (int k = numigo + 1; k <= numig; ++k) {
            ig.igtp(k - 1) = ig.igtp(k);
            ig.igtbn(k - 1) = ig.igtbn(k);
            ig.ncsrig(k - 1) = ig.ncsrig(k);
        }
        ig.igtp(numig) = owntp;
        ig.igtbn(numig) = owntbn;
        ig.ncsrig(numig) = 1;
    }

    // ---- the write or display entry
    if (iswrite) {
        const int w = wr.numwr;
        wr.wrfln(w) = xwrfln;
        wr.wrhd(w) = xwrhd;
        wr.wrvltp(w) = xwrvltp;
        wr.wrcsn(w) = xwrcsn;
        wr.wrlb(w) = xwrlb;
        wr.wrln(w) = xwrln;
        for (int k = 1; k <= rwd_arguments; ++k) {
            wr.wrarg(w)(k) = xrdarg[static_cast<std::size_t>(k - 1)];
            wr.wrseteltisin(w)(k) = fhsrwd1.seteltisin[static_cast<std::size_t>(k - 1)];
        }
        wr.wrvar(w) = xwrvar;
        wr.wrtp(w) = wrtype;
        wr.wrmaptp(w) = xwrmaptp;
    } else {
        const int d = ds.numds;
        ds.dscsn(d) = xdscsn;
        ds.dslb(d) = xdslb;
        for (int k = 1; k <= rwd_arguments; ++k) {
            ds.dsarg(d)(k) = xrdarg[static_cast<std::size_t>(k - 1)];
            ds.dsseteltisin(d)(k) = fhsrwd1.seteltisin[static_cast<std::size_t>(k - 1)];
        }
    }

    // ---- post-simulation marks
    const char postsim = xigpsim == 'y' ? 'y' : fhsdec.dfpostsim;
    for (int k = numigo; k <= numig; ++k) ig.igpostsim(k) = postsim;

    // ---- the appended set and subset statements
    int kst = numsto;
    int kss = numsso;
    for (int k = numigo; k <= numig - 1; ++k) {
        ig.ncsrig(k) = 0;
        const std::string kind = ig.igtp(k).substr(0, 2);
        if (kind == "st") {
            ++kst;
            write_exs_record(exsun, "st", k, ctx.errmes);
            ig.igtbn(k) = kst;
            st.stpostsim(kst) = postsim;
        } else if (kind == "ss") {
            ++kss;
            write_exs_record(exsun, "ss", k, ctx.errmes);
            ig.igtbn(k) = kss;
            ss.sspostsim(kss) = postsim;
        } else {
            return kype3t_stop("E - Unexpected IGTP");
        }
    }

    // ---- the object in the statement's coefficient list
    ig.csrig(ig.tcsrig) = iswrite ? xwrcsn : xdscsn;
    nssbfi.nssbefig = ss.numss;
    if (numig > numigo && kss != ss.numss) return kype3t_stop("E-expect NUMSS=KSS here");

    // ---- the statement's own record
    write_exs_record(exsun, igtype, numig, ctx.errmes);
    ig.igtbn(numig) = iswrite ? wr.numwr : ds.numds;
    ig.igtp(numig) = std::string(igtype);

    // ---- variables the solution does not hold
    const int entry = ig.igtbn(numig);
    if (iswrite) {
        if (wr.wrtabletype(entry) == 'n') {
            if (wr.wrvar(entry) && !kype3t_variable_in_solution(wr.wrcsn(entry))) return;
        } else {
            long long numskip = 0;
            for (int w = 1; w < entry; ++w) numskip += wr.numcvwritetable(w);
            for (int k = 1; k <= wr.numcvwritetable(entry); ++k) {
                const long long at = numskip + k;
                if (at < 1 || at > model_tables::dimcvwritetable) return kype3t_stop("E-Write table list out of range");
                const int v = wr.cvwritetable(static_cast<int>(at));
                if (v < 0 && !kype3t_variable_in_solution(-v)) return;
            }
        }
    } else if (ds.dscsn(entry) < 0 && !kype3t_variable_in_solution(-ds.dscsn(entry))) {
        return;
    }

    exsuse = true;
}

}  // namespace extra_statements
