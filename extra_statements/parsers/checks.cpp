// kypeac and its helpers: the extra statements of the Command file checked
// one after another, their entries added to the model tables and the
// statement list, and the EXS file that the run driver replays in each pass.
// Needs the model tables filled from the auxiliary files and the element-name
// records written (the unit el2un); leaves the EXS file open and rewound.
#include "extra_statements/parsers/checks.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/exs_file.h"
#include "extra_statements/parsers/extra_writes.h"
#include "extra_statements/parsers/file_statement.h"
#include "extra_statements/parsers/postsim_statement.h"
#include "extra_statements/parsers/set_statement.h"
#include "extra_statements/parsers/subset_statement.h"
#include "extra_statements/parsers/transfer_statement.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/variable_lists.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace extra_statements {
namespace {

// Capacity and store of the in-memory element names handed to the SET and
// WRITE parsers: they use the element-name file instead, so one entry does.
constexpr int checks_mmel1 = 1;

// The state of one run of the checks.
struct checks_state_record {
    int infun = 0;
    bool infop = false;
    // The model's index names, put back once the extra statements are checked.
    int saved_numin = 0;
    std::vector<std::string> saved_innam;
};
checks_state_record checks_state;

void checks_stop(std::string_view routine, std::string& errmes, std::string_view text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, base::trim_right(errmes), kind);
}

std::string checks_num(long long n) { return std::to_string(n); }

constexpr char checks_quote = '"';

// The first word of a stored statement: up to its first blank, at most 512
// characters.
std::string first_word_of(const statement_context& ctx, int start, int end) {
    std::string word;
    for (int p = start; p <= end && word.size() < 512; ++p) {
        const char c = ctx.at(p);
        if (c == ' ') break;
        word += c;
    }
    return word;
}

// A 2-character statement kind as the statement list keeps it.
std::string kind_field(std::string_view kind) { return base::pad_to(kind, model_tables::lengths::lligtp); }

// Where the EXS and INF files go: the run's scratch directory when the run
// has made it, otherwise the directory for temporary files (TEMP, or /tmp
// when TEMP is not set). Nothing is made here, so that a run leaves no
// directory behind, however it ends.
std::string checks_scratch_directory(std::string& errmes) {
    std::string dir(base::trim_right(files::scratch_directory.progscratchdir));
    std::error_code ec;
    if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
    std::string env;
    int lenv = 0;
    files::zvgetenv("TEMP", env, lenv, errmes);
    dir = lenv > 0 ? std::string(base::trim_right(env)) : std::string("/tmp");
    return dir;
}

// Opens a new file without a name in the directory on the unit: no file is
// replaced, no two runs share one, and nothing of it is left however the run
// ends, a SIGKILL included. False when none could be made.
bool open_nameless(int unit, const std::string& dir, files::form_kind form) {
    files::open_request r;
    r.status = files::open_status::scratch;
    r.scratch_dir = dir;
    r.access = files::access_kind::sequential;
    r.form = form;
    r.action = files::open_action::readwrite;
    return files::open_unit(unit, r) == files::io_ok;
}

// The model's index names are the run's one index table: the parsers start
// with none of their own and the table comes back afterwards.
void save_index_names() {
    auto& ix = model_tables::jwinc5_index;
    checks_state.saved_numin = ix.numin;
    checks_state.saved_innam.clear();
    for (int i = 1; i <= ix.numin; ++i) checks_state.saved_innam.push_back(ix.innam(i));
    ix.numin = 0;
}
void restore_index_names() {
    auto& ix = model_tables::jwinc5_index;
    for (int i = 1; i <= checks_state.saved_numin; ++i) {
        ix.innam(i) = checks_state.saved_innam[static_cast<std::size_t>(i - 1)];
    }
    ix.numin = checks_state.saved_numin;
}

// Every set's and subset's post-simulation letter is "y" or "n".
void check_postsim_letters(std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    bool bad = false;
    for (int i = 1; i <= st.numst; ++i) {
        const char c = st.stpostsim(i);
        if (c == 'y' || c == 'n') continue;
        base::say(" \\\\n %% STPOSTSIM(" + checks_num(i) + ")=" + checks_quote + std::string(1, c) + checks_quote +
                  " - bad value - STNAM here is " + checks_quote + std::string(base::trim_right(st.stnam(i))) +
                  checks_quote);
        bad = true;
    }
    for (int i = 1; i <= ss.numss; ++i) {
        const char c = ss.sspostsim(i);
        if (c == 'y' || c == 'n') continue;
        const auto name_of = [](int s) {
            return s >= 1 && s <= st.numst ? std::string(base::trim_right(st.stnam(s))) : std::string();
        };
        base::say(" \\\\n %% SSPOSTSIM(" + checks_num(i) + ")=" + checks_quote + std::string(1, c) + checks_quote +
                  " - bad value" + " STNAM(LITSN)=" + checks_quote + name_of(ss.ssltsn(i)) + checks_quote +
                  " and STNAM(BIGSN)=" + checks_quote + name_of(ss.ssbgsn(i)) + checks_quote + " here");
        bad = true;
    }
    if (bad) checks_stop("KYPEAC", errmes, "E-Bad ST/SSPOSTSIM - see earlier messages", base::prog_err_id);
}

// A parser that met the end of the statement text before its ";".
void stop_on_eof(bool eof, std::string_view routine, std::string& errmes) {
    if (eof) checks_stop(routine, errmes, "E-EOF error", base::prog_err_id);
}

}  // namespace

void kypebg(int& exsun, bool& exsop, int& infun, bool& infop, std::string& errmes) {
    BRANTEL_CALLINFO("KYPEBG");
    bool echo_was = false;
    std::string echo_errmes;
    base::zvefo(echo_was, echo_errmes);
    base::zvsefo(false);
    const std::string dir = checks_scratch_directory(errmes);

    // The EXS file: unformatted, for the rest of the run.
    std::string exsdesc = "EXSUN ";
    files::zvuni2("new", exsun, exsdesc, errmes);
    if (!open_nameless(exsun, dir, files::form_kind::unformatted)) {
        base::say("\\\\n %% Unable to make the file of the " + std::string(1, checks_quote) + "extra" +
                  std::string(1, checks_quote) + " statements' actions in directory '" + dir + "'.");
        checks_stop("KYPEBG", errmes, "E-Unable to open EXS file", base::user_err_id);
        return;
    }
    exsop = true;
    files::add_file_handle(exsun, "EXS file", "delete", "");

    // The INF file: formatted, for the checks only.
    if (!open_nameless(infun, dir, files::form_kind::formatted)) {
        base::say("\\\\n %% Unable to make the information file of the " + std::string(1, checks_quote) + "extra" +
                  std::string(1, checks_quote) + " statements in directory '" + dir + "'.");
        checks_stop("KYPEBG", errmes, "E-Unable to open INF file", base::user_err_id);
        return;
    }
    infop = true;
    files::add_file_handle(infun, "INF file", "delete", "");

    base::zvsefo(echo_was);
    fhpflags.semchk = true;
    fhpflags.semok = true;
}

void kypend(int exsun, bool exsuse, int& ginfun, bool& ginfop, std::string& errmes) {
    BRANTEL_CALLINFO("KYPEND");
    // The INF file goes.
    if (ginfop) {
        files::clseq(ginfun, "delete", errmes);
        ginfop = false;
    }
    fhunits.infun = 0;
    restore_index_names();
    // Any error in any statement stops the run, now that all are reported.
    if (!fhpflags.semok) {
        base::say("\\\\n %% Stopping because errors have been found in\\\\n  the \"extra\" Myrax-like statements on the "
                  "Command file.");
        checks_stop("KYPEND", errmes, "E-Errors found in \"extra\" statements on Command file", base::user_err_id);
        return;
    }
    // The end record, and back to the start for the first pass.
    if (exsuse) {
        write_exs_record(exsun, "dn", 0, errmes);
        const int ios = files::rewind_unit(exsun);
        if (ios != files::io_ok) base::error_stop("KYPEND", errmes, base::write_err_id, ios, exsun);
    }
}

void kypefl(statement_context& ctx) {
    BRANTEL_CALLINFO("KYPEFL");
    bool eof = false;
    int fhn = 0;
    std::string fllab(80, ' ');
    fhsfl(eof, fhn, fllab, ctx);
    stop_on_eof(eof, "KYPEFL", ctx.errmes);
    if (!fhsdec.zvok) return;
    auto& fl = model_tables::fl;
    fl.flsm(fl.numfl) = true;
    fl.fludst(fl.numfl) = 'n';
}

void kypess(int exsun, bool& exsuse, statement_context& ctx) {
    BRANTEL_CALLINFO("KYPESS");
    bool eof = false;
    int fhn = 0;
    char stp = ' ';
    int enfn = 0;
    std::string enhd(model_tables::lengths::llrec, ' ');
    std::vector<std::string> setelt(checks_mmel1, std::string(12, ' '));
    fhsss(eof, fhn, stp, enfn, enhd, checks_mmel1, setelt, ctx);
    stop_on_eof(eof, "KYPESS", ctx.errmes);
    if (!fhsdec.zvok) return;
    auto& ss = model_tables::ss;
    auto& ig = model_tables::ig;
    ss.ssenfn(ss.numss) = enfn;
    ss.ssenhd(ss.numss) = base::pad_to(enhd, model_tables::lengths::llrec);
    ss.sstp(ss.numss) = stp;
    write_exs_record(exsun, "ss", ig.numig, ctx.errmes);
    exsuse = true;
    ig.igtbn(ig.numig) = ss.numss;
    ig.igtp(ig.numig) = kind_field("ss");
}

void kypest(int exsun, bool& exsuse, statement_context& ctx) {
    BRANTEL_CALLINFO("KYPEST");
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& ig = model_tables::ig;
    const auto& cs = model_tables::cs;
    const int g = ig.numig;
    const int numsso = ss.numss;

    bool eof = false;
    std::vector<std::string> setelt(checks_mmel1, std::string(12, ' '));
    int fhn = 0, elfn = 0, szcn = 0, iscn = 0, iecn = 0, isin = 0, iein = 0, fhn2 = 0, enfn = 0;
    char szst = ' ', stcui = ' ', stp = ' ';
    std::string elhd(model_tables::lengths::llrec, ' '), istm(model_tables::lengths::llistm, ' '), enhd(model_tables::lengths::llrec, ' ');
    bool setcnd = false;
    const bool fast_growth = !base::kydebg.on(211);
    fhsst(eof, false, checks_mmel1, "MMEL1", memory::jwinc1.tpstel, setelt, fhn, szst, elfn, elhd, szcn, iscn, iecn,
          isin, iein, istm, stcui, fhn2, enhd, enfn, stp, setcnd, fast_growth, ctx);
    stop_on_eof(eof, "KYPEST", ctx.errmes);
    if (!fhsdec.zvok) return;

    // The coefficients that define the set must have all their values.
    for (const int c : {szcn, iscn, iecn}) {
        if (c <= 0) continue;
        if (c > cs.numcs) checks_stop("KYPEST", ctx.errmes, "E-Unexpected CSAS", base::prog_err_id);
        const char as = cs.csas(c);
        // "a" (and "y", as this system's model descriptions write it): all
        // values assigned.
        if (as == 'a' || as == 'y') continue;
        if (as != 'n' && as != 's') {
            checks_stop("KYPEST", ctx.errmes, "E-Unexpected CSAS", base::prog_err_id);
            return;
        }
        parser_line("\\\\n Coefficient '" + std::string(base::trim_right(cs.csnam(c))) +
                    "' used in \"extra\" statement to define set '" +
                    std::string(base::trim_right(st.stnam(st.numst))) + "'.");
        if (as == 'n') {
            parser_line("%% Semantic problem. No values have been assigned to this coefficient.");
            fhsdec.zvok = false;
            fhpflags.semok = false;
        } else {
            parser_line("%%WARNING Only some values have been assigned to this coefficient.");
            base::zvwrn("in", 1);
            base::set_errmes(ctx.errmes, "W-Only some values assigned to coefficient in \"extra\" set statement");
        }
    }
    if (!fhsdec.zvok) return;

    // The parser's results go to the new set.
    const int k = st.numst;
    st.stiscn(k) = iscn;
    st.stiecn(k) = iecn;
    st.stisin(k) = isin;
    st.stiein(k) = iein;
    st.stistm(k) = base::pad_to(istm, model_tables::lengths::llistm);
    st.stelhd(k) = base::pad_to(elhd, model_tables::lengths::llrec);
    st.stelfn(k) = elfn;
    st.stszst(k) = szst;
    st.stszcn(k) = szcn;

    // The coefficients the statement depends on.
    for (int e = g; e <= ig.numig; ++e) ig.ncsrig(e) = 0;
    const auto append = [&](int c) {
        base::incpar(ig.tcsrig + 1, ig.dcsrig, "DCSRIG", ctx.errmes);
        ig.tcsrig += 1;
        ig.csrig(ig.tcsrig) = c;
        ig.ncsrig(g) += 1;
    };
    if (st.sttp(k) == 'n') {
        if (szcn > 0) append(szcn);
        // A set ranked by a coefficient's values needs that coefficient
        // worked out before it, as a size coefficient is.
        if (iscn == base::setrankedint && iecn == base::setrankedint && iein > 0) append(iein);
    } else if (st.sttp(k) == 'i') {
        if (iscn > 0) append(iscn);
        if (iecn > 0) append(iecn);
    } else {
        checks_stop("KYPEST", ctx.errmes, "E-Unexpected STTP", base::prog_err_id);
        return;
    }
    // Every statement from here on gets the current post-simulation letter.
    for (int e = g; e <= ig.numig; ++e) ig.igpostsim(e) = fhsdec.dfpostsim;
    // The set's own record.
    if (base::trim_right(ig.igtp(g)) != "st") {
        checks_stop("KYPEST", ctx.errmes, "E-Expect Set", base::prog_err_id);
        return;
    }
    write_exs_record(exsun, "st", g, ctx.errmes);
    ig.igtbn(g) = st.numst;
    exsuse = true;
    // The subsets it implies, in order.
    int next_subset = numsso;
    for (int e = g + 1; e <= ig.numig; ++e) {
        if (base::trim_right(ig.igtp(e)) != "ss") {
            checks_stop("KYPEST", ctx.errmes, "E-Expect ss", base::prog_err_id);
            return;
        }
        write_exs_record(exsun, "ss", e, ctx.errmes);
        next_subset += 1;
        if (next_subset > ss.numss) {
            checks_stop("KYPEST", ctx.errmes, "E-Expect ss", base::prog_err_id);
            return;
        }
        ig.igtbn(e) = next_subset;
        ig.igtp(e) = kind_field("ss");
        ss.sstp(next_subset) = stp;
        ss.ssenhd(next_subset) = base::pad_to(enhd, model_tables::lengths::llrec);
        ss.ssenfn(next_subset) = enfn;
    }
}

void kypetr(int exsun, bool& exsuse, statement_context& ctx) {
    BRANTEL_CALLINFO("KYPETR");
    bool eof = false;
    int t = 0;
    fhstr(eof, t, ctx);
    stop_on_eof(eof, "KYPETR", ctx.errmes);
    if (!fhsdec.zvok) return;
    const auto& tr = model_tables::tr;
    const auto& fl = model_tables::fl;
    auto& ig = model_tables::ig;
    if (t < 1 || t > tr.numtr) {
        checks_stop("KYPETR", ctx.errmes, "E-Unexpected transfer number", base::prog_err_id);
        return;
    }
    const int from = tr.trfln1(t);
    if (tr.trfln2(t) == -from && from >= 1 && from <= fl.numfl && fl.fludst(from) != 'y') {
        parser_line("%% Semantic problem. Nothing on file '" + std::string(base::trim_right(fl.fllnam(from))) +
                    "' is being\\\\n   updated, so updated version of this file is  .\\\\n " +
                    " Hence transferring to updated version is not allowed.");
        fhsdec.zvok = false;
        fhpflags.semok = false;
        return;
    }
    write_exs_record(exsun, "tr", ig.numig, ctx.errmes);
    exsuse = true;
    ig.igtbn(ig.numig) = tr.numtr;
    ig.igtp(ig.numig) = kind_field("tr");
}

void kypeac(int& exsun, bool& exsop, bool& exsuse, bool allexs, const input::zvcm_module& cm, bool extras,
            int el2un, std::string& errmes) {
    BRANTEL_CALLINFO("KYPEAC");
    // The opening line.
    base::say("\\\\n [Starting to check \"extra\" statements on the Command file.]\\\\n");
    // A unit for the INF file.
    checks_state = checks_state_record{};
    std::string infdesc = "INFUN ";
    files::zvuni2("new", checks_state.infun, infdesc, errmes);
    // The parsers' shared state.
    jwl1.kalvid = true;
    jwl1.zazuvi = false;
    fhunits.eltun = el2un;
    fhunits.recun = 0;
    save_index_names();
    fhpflags.semchk = true;
    fhpflags.semok = true;
    fhsdec.rqszub = false;
    fhsdec.dfpostsim = 'n';
    fhsdec.currentpostsim = 'n';
    // The checks' first part: the Extra Statements and INF files.
    kypebg(exsun, exsop, checks_state.infun, checks_state.infop, errmes);
    fhunits.infun = checks_state.infun;

    // Each statement whose first word is one of the seven keywords.
    auto& ig = model_tables::ig;
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& fl = model_tables::fl;
    statement_context ctx{cm, 0, 0, extras, errmes};
    const int ncm = std::min<int>(cm.ncm, static_cast<int>(std::min(cm.cmst.size(), cm.cmen.size())));
    for (int k = 1; k <= ncm; ++k) {
        const int start = cm.cmst[static_cast<std::size_t>(k - 1)];
        if (start < 0) continue;
        const int end = cm.cmen[static_cast<std::size_t>(k - 1)];
        ctx.cmdnum = k;
        const std::string keyword = first_word_of(ctx, start, end);
        const bool known = keyword == "xfile" || keyword == "xset" || keyword == "xsubset" || keyword == "xwrite" ||
                           keyword == "xdisplay" || keyword == "xtransfer" || keyword == "xpostsim";
        if (!known) continue;
        // 5.1
        if (!allexs) {
            base::say("\\\\n Cannot have \"extra\" statements here.\\\\n (These can only be allowed if you rerun "
                      "Myrax\\\\n  without selecting option NXS at the Code stage.)");
            checks_stop("KYPEAC", errmes, "E-Extra statements not allowed", base::user_err_id);
            return;
        }
        // 5.2
        ctx.cmchen = end;
        base::incpar(ig.numig + 1, ig.mmnig, "MMNIG", errmes);
        ig.numig += 1;
        const int g = ig.numig;
        fhsdec.rdcpos = std::abs(start) + std::max<int>(1, static_cast<int>(base::trim_right(keyword).size()));
        nssbfi.nssbefig = ss.numss;
        fhsdec.zvok = true;
        fhsdec.zvsyok = true;
        // The statement is a post-simulation one when it lies in a
        // post-simulation section: its parser may use the section's sets,
        // coefficients and variables.
        fhsdec.currentpostsim = fhsdec.dfpostsim;
        ig.igtbn(g) = 0;
        ig.ncsrig(g) = 0;
        ig.igpostsim(g) = 'n';
        // 5.3
        if (keyword == "xfile") {
            ig.igtp(g) = kind_field("fl");
            ig.igpostsim(g) = fhsdec.dfpostsim;
            base::incpar(fl.numfl + 1, fl.mmnfl, "MMNFL", errmes);
            kypefl(ctx);
            ig.ncsrig(g) = 0;
        } else if (keyword == "xset") {
            ig.igtp(g) = kind_field("st");
            base::incpar(st.numst + 1, st.mmnst, "MMNST", errmes);
            const int numsso = ss.numss;
            const int numsto = st.numst;
            kypest(exsun, exsuse, ctx);
            if (st.numst > numsto) st.stpostsim(st.numst) = fhsdec.dfpostsim;
            for (int s = numsso + 1; s <= ss.numss; ++s) ss.sspostsim(s) = fhsdec.dfpostsim;
        } else if (keyword == "xsubset") {
            ig.igtp(g) = kind_field("ss");
            ig.igpostsim(g) = fhsdec.dfpostsim;
            base::incpar(ss.numss + 1, ss.mmnss, "MMNSS", errmes);
            const int numsso = ss.numss;
            kypess(exsun, exsuse, ctx);
            ig.ncsrig(g) = 0;
            if (ss.numss > numsso) ss.sspostsim(ss.numss) = fhsdec.dfpostsim;
        } else if (keyword == "xwrite" || keyword == "xdisplay") {
            const std::string kind = keyword == "xwrite" ? "wr" : "ds";
            ig.igtp(g) = kind_field(kind);
            std::vector<std::string> stel1(checks_mmel1, std::string(12, ' '));
            kype3t("jw", kind, exsun, checks_mmel1, stel1, exsuse, ctx);
        } else if (keyword == "xtransfer") {
            ig.igtp(g) = kind_field("tr");
            ig.igpostsim(g) = fhsdec.dfpostsim;
            kypetr(exsun, exsuse, ctx);
            ig.ncsrig(g) = 0;
        } else {
            ig.igtp(g) = kind_field("ps");
            ig.igpostsim(g) = fhsdec.dfpostsim;
            bool eof = false;
            fhsps(eof, ctx);
            stop_on_eof(eof, "KYPEAC", errmes);
            ig.ncsrig(g) = 0;
        }
    }

    // The checks' last part.
    kypend(exsun, exsuse, checks_state.infun, checks_state.infop, errmes);
    // The post-simulation letters.
    check_postsim_letters(errmes);
    // The closing line.
    base::say("\\\\n [Finished checking \"extra\" statements on the Command file.]\\\\n");
}

void reset_checks() {
    checks_state = checks_state_record{};
}

}  // namespace extra_statements
