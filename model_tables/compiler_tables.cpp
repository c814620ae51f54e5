// Grow routines of the model compiler's tables and lists, the initialisers of
// fresh statement-table entries, and the names of generated model arrays.
#include "model_tables/compiler_tables.h"

#include <string>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/column_blanks.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace model_tables {

namespace {

// Members of the grow family that accept only "p" and "d".
bool p_or_d(std::string_view routine, std::string_view action) {
    // "dnc" is refused here as well. Callers return on false, before they touch their table.
    if (action == "p" || action == "d") return true;
    unexpected_action(routine);
    return false;
}

// Entry n must lie in every column an initialiser writes; else a program error.
template <class... Columns>
bool entry_fits(std::string_view routine, int n, const Columns&... columns) {
    // The fold stops at the first column that is too short. An initialiser calls this before its
    // first store, so an entry is written in all its columns or in none.
    if (((n >= 1 && n <= columns.size()) && ...)) return true;
    base::error_stop(routine, "E-Entry number outside the table", base::prog_err_id);
    return false;
}

// Width of a read's long name.
constexpr int llrdlnm = 70;

std::string blanks(int width) { return std::string(static_cast<std::size_t>(width), ' '); }

}  // namespace

// Assigning a fresh object resets columns and capacities together, so no capacity outlives the
// column it describes.
void reset_table_module() { table = table_module{}; }
void reset_cs_lists_standin() { cs_lists = cs_lists_standin{}; }
void reset_fhcddec() { fhcddec = fhcddec_module{}; }

// ---- grow routines with "p", "d", "dnc" ----

void fhaomt(std::string_view action, int desval, int minval, std::string_view errmes) {
    // desval is the size wanted and minval the smallest one accepted; grow_group keeps mmnomt in
    // step with the column.
    grow_group("FHAOMT", action, table.mmnomt, desval, minval, errmes, table.omtvrn);
}

void fhabst(std::string_view action, int desval, int minval, std::string_view errmes) {
    // The three columns share the capacity mmnbst and must grow in one call, so that an entry
    // number valid in one is valid in the others.
    grow_group("FHABST", action, table.mmnbst, desval, minval, errmes, table.bstvrn, table.bsteqn, table.bsttp);
    // Only NUL letters are replaced, so running this over the whole column after a "d" growth
    // leaves the kept letters as they were.
    blank_letters(table.bsttp);
}

void fhacsf(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHACSF", action, fm.mmncsf, desval, minval, errmes, fm.fmcsi);
}

void fhasmv(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHASMV", action, cs_lists.dcsmvc, desval, minval, errmes, cs_lists.csmvc);
}

void fhacst(std::string_view action, int desval, int minval, std::string_view errmes) {
    // mmcstn counts argument entries, not coefficients: csstn holds the arguments of all
    // coefficients one after another, so it grows separately from the columns sized by mmncs.
    grow_group("FHACST", action, cs.mmcstn, desval, minval, errmes, cs.csstn);
}

void fhavrs(std::string_view action, int desval, int minval, std::string_view errmes) {
    // With a capacity of 50, "d" or "dnc" for 50 or less returns with the list untouched, and 51
    // goes on to grow it. "p" always goes on, since it is the first allocation.
    if ((action == "d" || action == "dnc") && desval <= cs_lists.dcsvrs) return;
    grow_group("FHAVRS", action, cs_lists.dcsvrs, desval, minval, errmes, cs_lists.csvrst);
    blank_letters(cs_lists.csvrst);
}

void fhanin(std::string_view action, int desval, int minval, std::string_view errmes) {
    // All seven columns run in parallel under mmnin. The text column and the two letter columns
    // are blanked below; the others keep the initial values that growth gives them.
    grow_group("FHANIN", action, table.mmnin, desval, minval, errmes, table.innam, table.inmap, table.inlsbn,
               table.inblsbn, table.inocsm, table.indexinloop, table.extin);
    blank_texts(table.innam, lengths::llin);
    blank_letters(table.inocsm);
    blank_letters(table.indexinloop);
}

// ---- grow routines with "p", "d" that leave a large enough list alone ----

void fhalvcoccinfo(std::string_view action, int desval, int minval, std::string_view errmes) {
    // The size test comes before the action test, so an action other than "p" or "d" is reported
    // only when the list is too small for desval.
    if (action != "p" && desval <= eq.dimvcoccinfo) return;
    if (!p_or_d("FHALVcOccInfo", action)) return;
    grow_group("FHALVcOccInfo", action, eq.dimvcoccinfo, desval, minval, errmes, eq.vcoccinfo, eq.vcoccsinfo);
}

void fhaleqoccinfo(std::string_view action, int desval, int minval, std::string_view errmes) {
    // As in fhalvcoccinfo, a request that the present capacity covers ends here, whatever the
    // action, unless it is "p".
    if (action != "p" && desval <= eq.dimeqoccinfo) return;
    if (!p_or_d("FHALEqOccInfo", action)) return;
    grow_group("FHALEqOccInfo", action, eq.dimeqoccinfo, desval, minval, errmes, eq.eqoccinfo);
}

// ---- two-argument grow routines ----

void fhavst(std::string_view action, int desval, std::string_view errmes) {
    // Unlike fhacst for the coefficients, this goes through reallocate_group, where "d" discards
    // the contents. A caller that needs the old argument sets must store them again.
    reallocate_group("FHAVST", action, vc.mmvstn, desval, errmes, vc.vcstn);
}

void fhalzd(std::string_view action, int desval, std::string_view errmes) {
    reallocate_group("FHALZD", action, table.mmnzd, desval, errmes, table.zdtype, table.zdcsn, table.zdrc);
    // Nothing is kept by the reallocation, so these two calls give every entry its declared width.
    blank_texts(table.zdtype, llzdtype);
    blank_texts(table.zdrc, lengths::llzdrc);
}

// ---- grow routines of the code writer, "p" and "d" ----

void fhaitv(std::string_view action, int desval, int minval, std::string_view errmes) {
    // Testing the action first keeps "dnc", which grow_group would accept, from discarding the
    // stored values.
    if (!p_or_d("FHAITV", action)) return;
    grow_group("FHAITV", action, fhcddec.mmiitv, desval, minval, errmes, fhcddec.iitval);
}

void fhanit(std::string_view action, int desval, int minval, std::string_view errmes) {
    if (!p_or_d("FHANIT", action)) return;
    // Five parallel columns under mmniit. None is blanked afterwards, so new entries hold just
    // their initial values until they are filled.
    grow_group("FHANIT", action, fhcddec.mmniit, desval, minval, errmes, fhcddec.iitnm, fhcddec.iitos,
               fhcddec.iitsn1, fhcddec.iitsn2, fhcddec.iitvst);
}

void fhaclk(std::string_view action, int desval, int minval, std::string_view errmes) {
    if (!p_or_d("FHACLK", action)) return;
    // clsk and cdecsk grow together under mmclsk, so both can be addressed by the same position;
    // only the letters of cdecsk need blanks.
    grow_group("FHACLK", action, fhcddec.mmclsk, desval, minval, errmes, fhcddec.clsk, fhcddec.cdecsk);
    blank_letters(fhcddec.cdecsk);
}

void fhacek(std::string_view action, int desval, int minval, std::string_view errmes) {
    if (!p_or_d("FHACEK", action)) return;
    grow_group("FHACEK", action, fhcddec.mmcesk, desval, minval, errmes, fhcddec.cesk);
    blank_letters(fhcddec.cesk);
}

void fhacdl(std::string_view action, int desval, int minval, std::string_view errmes) {
    if (!p_or_d("FHACDL", action)) return;
    grow_group("FHACDL", action, fhcddec.mmcdln, desval, minval, errmes, fhcddec.codeln);
    // Each new code line gets llcdln blanks, because a store that keeps the field's length would
    // put nothing into an empty string.
    blank_texts(fhcddec.codeln, fhcddec_module::llcdln);
}

// ---- entry initialisers ----

void fhnewst(int stno) {
    // Every column written below is in this list; a store added to the routine needs its column
    // here too, or it would go unchecked.
    if (!entry_fits("FHNEWST", stno, st.stnam, st.stszub, st.stnamedby, st.stszst, st.stadd, st.stelst, st.stszcn,
                    st.stelfn, st.stelhd, st.sttp, st.stpostsim, st.stiscn, st.stiecn, st.stisin, st.stiein,
                    st.stistm)) {
        return;
    }
    // Texts are replaced by blanks of their full declared width, not by empty strings, so that
    // fixed-width stores and comparisons work on the entry from the start.
    st.stnam(stno) = blanks(lengths::llst);
    st.stszub(stno) = 0;
    st.stnamedby(stno) = 'u';
    st.stszst(stno) = 'u';
    st.stadd(stno) = 0;
    st.stelst(stno) = 'u';
    st.stszcn(stno) = 0;
    st.stelfn(stno) = 0;
    st.stelhd(stno) = blanks(lengths::llrec);
    st.sttp(stno) = ' ';
    st.stpostsim(stno) = 'n';
    st.stiscn(stno) = 0;
    st.stiecn(stno) = 0;
    st.stisin(stno) = 0;
    st.stiein(stno) = 0;
    st.stistm(stno) = blanks(lengths::llistm);
}

void fhnewud(int udno) {
    // The check covers all six columns of the entry; with udno 0, or a number past the end of any
    // of them, nothing is written.
    if (!entry_fits("FHNEWUD", udno, ud.udlscn, ud.udncvi, ud.udcvip, ud.udtp, ud.udastp, ud.udlscs)) return;
    ud.udlscn(udno) = 0;
    ud.udncvi(udno) = 0;
    ud.udcvip(udno) = 0;
    ud.udtp(udno) = 'p';
    ud.udastp(udno) = 'n';
    ud.udlscs(udno) = blanks(lengths::llcs);
}

void fhnewvc(int vcno) {
    // vclsbn, vcbsor and vcsm are sized by fhalvc and not by fhkyalvc, so a table must have gone
    // through fhalvc before entries are set up here. vcnind has one entry more than the rest: with
    // a capacity of 100, entry 101 would fit it but is refused because of vcnam.
    if (!entry_fits("FHNEWVC", vcno, vc.vcnam, vc.vcnind, vc.vctp, vc.vclsbn, vc.vcstnp, vc.vcbseq, vc.vcbsor,
                    vc.vcstat, vc.vclb, vc.ncsmvc, vc.vcsm, vc.vclev, vc.vclevc, vc.vcvpqtype, vc.vchasios)) {
        return;
    }
    vc.vcnam(vcno) = blanks(lengths::llvc);
    vc.vcnind(vcno) = 0;
    // fhkyalvc pads only the text columns, so the letter columns of a new entry hold NUL until
    // this routine gives them their starting letters.
    vc.vctp(vcno) = 'p';
    vc.vclsbn(vcno) = 0;
    // Number of arguments and position are both zero, meaning that the variable owns no part of
    // vcstn yet; vcstn itself is not touched.
    vc.vcstnp(vcno) = 0;
    vc.vcbseq(vcno) = 0;
    vc.vcbsor(vcno) = 0;
    vc.vcstat(vcno) = 'c';
    vc.vclb(vcno) = blanks(lengths::llabel);
    vc.ncsmvc(vcno) = 0;
    vc.vcsm(vcno) = false;
    vc.vclev(vcno) = 0;
    vc.vclevc(vcno) = blanks(lengths::llvclevc);
    vc.vcvpqtype(vcno) = 'u';
    vc.vchasios(vcno) = 'n';
}

void fhnewcs(int csno) {
    // cslsbn, cslmdn and cssm come from fhalcs, so columns sized by fhkyalcs or allcs alone are
    // not enough for this routine.
    if (!entry_fits("FHNEWCS", csno, cs.csnam, cs.cslsbn, cs.cslmdn, cs.csdif, cs.csnind, cs.csstnp, cs.cslb,
                    cs.cstp, cs.csiufm, cs.csmptp, cs.cspostsim, cs.csmpdm, cs.csmpcd, cs.csas, cs.csvrp, cs.cssm,
                    cs.csow, cs.csvpqtype, cs.cschlen)) {
        return;
    }
    cs.csnam(csno) = blanks(lengths::llcs);
    cs.cslsbn(csno) = 0;
    cs.cslmdn(csno) = 0;
    cs.csdif(csno) = 0;
    cs.csnind(csno) = 0;
    cs.csstnp(csno) = 0;
    cs.cslb(csno) = blanks(lengths::llabel);
    // The type stays blank until it is known. Until then fhcdcuvn refuses a double precision name
    // for the coefficient, since it asks for "r".
    cs.cstp(csno) = ' ';
    cs.csiufm(csno) = 'n';
    // Two characters, the declared width of csmptp; the question mark tells an initialised entry
    // from one that growth has only padded with blanks.
    cs.csmptp(csno) = "? ";
    cs.cspostsim(csno) = 'n';
    cs.csmpdm(csno) = 0;
    cs.csmpcd(csno) = 0;
    cs.csas(csno) = 'n';
    cs.csvrp(csno) = 0;
    cs.cssm(csno) = false;
    cs.csow(csno) = false;
    cs.csvpqtype(csno) = 'u';
    cs.cschlen(csno) = 0;
}

void fhneweq(int eqno) {
    // Thirteen columns must reach eqno; the occurrence lists sized by fhalvcoccinfo and
    // fhaleqoccinfo are separate and are neither tested nor changed.
    if (!entry_fits("FHNEWEQ", eqno, eq.eqnam, eq.eqnind, eq.eqstnp, eq.eqign, eq.eqstat, eq.eqlb, eq.eqsm,
                    eq.eqorig, eq.eqendename_lno, eq.eqendename_cno, eq.eqendformula_lno, eq.eqendformula_cno,
                    eq.eqhomotopycsno)) {
        return;
    }
    eq.eqnam(eqno) = blanks(lengths::lleq);
    eq.eqnind(eqno) = 0;
    eq.eqstnp(eqno) = 0;
    eq.eqign(eqno) = 0;
    eq.eqstat(eqno) = 'c';
    eq.eqlb(eqno) = blanks(lengths::llabel);
    eq.eqsm(eqno) = false;
    eq.eqorig(eqno) = blanks(lleqorig);
    // These four start at -1 and not at the 0 that growth leaves, so 0 is not taken for the unset
    // value.
    eq.eqendename_lno(eqno) = -1;
    eq.eqendename_cno(eqno) = -1;
    eq.eqendformula_lno(eqno) = -1;
    eq.eqendformula_cno(eqno) = -1;
    eq.eqhomotopycsno(eqno) = 0;
}

void fhnewfm(int fmno) {
    // fmcsi is missing here on purpose of its shape: it is a list with its own capacity mmncsf,
    // grown by fhacsf, and is not indexed by formula number.
    if (!entry_fits("FHNEWFM", fmno, fm.fmlscs, fm.fmlscn, fm.fmncsi, fm.fmcsip, fm.fminit, fm.fminitwrudv,
                    fm.fminitwrudvfileno, fm.fminitwrudvheader, fm.fminitwrudvlongname, fm.fmastp, fm.fmtp, fm.fmlb,
                    fm.fmsm, fm.fmhasras, fm.fmsizelhsmapinfo, fm.fmhasrandom, fm.fmloopcontrolloopindex,
                    fm.fmloopcontrolloopigno, fm.fmloopcontrolchecktype)) {
        return;
    }
    fm.fmlscs(fmno) = blanks(lengths::llcs);
    fm.fmlscn(fmno) = 0;
    fm.fmncsi(fmno) = 0;
    fm.fmcsip(fmno) = 0;
    fm.fminit(fmno) = 'n';
    fm.fminitwrudv(fmno) = 'n';
    fm.fminitwrudvfileno(fmno) = 0;
    fm.fminitwrudvheader(fmno) = blanks(llfminitwrudvheader);
    fm.fminitwrudvlongname(fmno) = blanks(llfminitwrudvlongname);
    fm.fmastp(fmno) = ' ';
    fm.fmtp(fmno) = 'u';
    fm.fmlb(fmno) = blanks(lengths::llabel);
    fm.fmsm(fmno) = false;
    fm.fmhasras(fmno) = 'n';
    fm.fmsizelhsmapinfo(fmno) = 0;
    fm.fmhasrandom(fmno) = 'n';
    fm.fmloopcontrolloopindex(fmno) = 0;
    fm.fmloopcontrolloopigno(fmno) = 0;
    fm.fmloopcontrolchecktype(fmno) = 'u';
}

void fhnewrd(int rdno) {
    // A read's entry spans numbers, letters, two texts and the per-argument record; all eleven
    // columns are tested before the first store.
    if (!entry_fits("FHNEWRD", rdno, rd.rdcsn, rd.rdfln, rd.rdinit, rd.rdud, rd.rdtp, rd.rdifheaderexists,
                    rd.rdastp, rd.rdhd, rd.rdlnm, rd.rdsm, rd.rdarg)) {
        return;
    }
    rd.rdcsn(rdno) = 0;
    rd.rdfln(rdno) = 0;
    rd.rdinit(rdno) = 'n';
    rd.rdud(rdno) = 'n';
    rd.rdtp(rdno) = ' ';
    rd.rdifheaderexists(rdno) = 'n';
    rd.rdastp(rdno) = 'n';
    rd.rdhd(rdno) = blanks(lengths::llrec);
    rd.rdlnm(rdno) = blanks(llrdlnm);
    rd.rdsm(rdno) = false;
    // Assigning a fresh record replaces all argument slots at once, so nothing from an earlier use
    // of the entry remains.
    rd.rdarg(rdno) = per_argument<std::int32_t>{};
}

void fhnewig(int igno) {
    if (!entry_fits("FHNEWIG", igno, ig.igtp, ig.igpostsim, ig.iglno, ig.igtbn, ig.igsc, ig.igec, ig.igcno,
                    ig.ncsrig, ig.igsyer, ig.igsmer, ig.igiskw, ig.igendlno, ig.igendcno, ig.igslineqn,
                    ig.igelineqn)) {
        return;
    }
    ig.igtp(igno) = blanks(lengths::lligtp);
    ig.igpostsim(igno) = 'n';
    // The columns are held by address because a braced list cannot hold references. All ten are
    // 4-byte integer columns starting at -1; one added here must also go into the entry_fits list
    // above.
    for (column<std::int32_t>* c : {&ig.iglno, &ig.igtbn, &ig.igsc, &ig.igec, &ig.igcno, &ig.ncsrig, &ig.igendlno,
                                    &ig.igendcno, &ig.igslineqn, &ig.igelineqn}) {
        (*c)(igno) = -1;
    }
    ig.igsyer(igno) = 'n';
    ig.igsmer(igno) = 'n';
    ig.igiskw(igno) = 'n';
}

// ---- names of generated model arrays ----

void fhcdcuvn(std::string_view csvctp, int csvcno, std::string& outputstring, int& lenoutputstring,
              std::string& errmes) {
    // Every failure leaves through this helper before the outputs are stored, so outputstring and
    // lenoutputstring keep what the caller passed in.
    auto stop = [&](std::string_view message) {
        base::set_errmes(errmes, message);
        base::error_stop("FHCDCUVN", errmes, base::prog_err_id);
    };
    char letter = ' ';
    if (csvctp == "cs" || csvctp == "uc") {
        letter = csvctp == "cs" ? 'C' : 'U';
        if (csvcno < 1 || csvcno > cs.numcs) return stop("E-Unexpected CSVCNO for coef");
        // The size is compared first so that cstp is never indexed past its end: csvcno was tested
        // against numcs, the number in use, and not against the column's length. Only "r"
        // coefficients have a double precision name.
        if (table.doubleprechere && (csvcno > cs.cstp.size() || cs.cstp(csvcno) != 'r')) {
            return stop("E-Cannot make double precision Coef name for int coeff");
        }
    } else if (csvctp == "vc") {
        letter = 'V';
        // No type test follows for variables; with doubleprechere set they get the DBL ending
        // whatever vctp holds.
        if (csvcno < 1 || csvcno > vc.numvc) return stop("E-Unexpected CSVCNO for coef");
    } else {
        return stop("E-Unexpected CSVCTP: " + std::string(csvctp));
    }

    // Five digits with leading zeros; a larger number keeps all its digits.
    std::string digits = std::to_string(csvcno);
    // 42 becomes "00042", and 123456 stays as it is. The length test also keeps the unsigned
    // subtraction from wrapping for six digits or more.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    std::string name = letter + digits;
    if (table.doubleprechere) name += "DBL";
    // The length is that of the name, not of the caller's field: 6 for "C00042", and 9 for
    // "U00042DBL".
    lenoutputstring = static_cast<int>(name.size());
    // An empty string takes the name at its own length. Any other is treated as a fixed field
    // whose width is kept, which for an empty one would store nothing.
    if (outputstring.empty()) {
        outputstring = name;
    } else {
        base::assign_fixed(outputstring, name);
    }
}

}  // namespace model_tables
