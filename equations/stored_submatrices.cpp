// kycsm2w and kycsm2: one submatrix from its statement records on the
// Auxiliary Statement file, and fhvccl. The records of one submatrix are a
// start record ("sf"), a submatrix record, a description record and, for
// entries from a coefficient, a coefficient record; each begins with a
// 4-character label that is not used. They are always read whole, also when
// the submatrix is not computed, so that the file stays in step with the
// group drivers' calls.
#include "equations/stored_submatrices.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/kybas1.h"
#include "base/arith.h"
#include "base/non_finite.h"
#include "base/run_state.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "data/components.h"
#include "text_data/subset_positions.h"
#include "equations/entry_filing.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "model_tables/axs_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace equations {

namespace {

using detail::internal_stop;

// One record of the AXS file, read field by field after its label.
class axs_record {
public:
    // Reads the next record of axsun; a read failure or the end of the file
    // stops the run naming `routine`.
    axs_record(std::int32_t axsun, std::string_view routine, std::string& errmes) : routine_(routine) {
        const int ios = files::read_record(axsun, payload_);
        if (ios == files::io_end) {
            base::set_errmes(errmes, "E-End of file reading the Auxiliary Statement file");
            base::error_stop(routine, errmes, base::end_in_read_err_id, std::nullopt, axsun);
        } else if (ios != files::io_ok) {
            base::set_errmes(errmes, "E-Error reading the Auxiliary Statement file");
            base::error_stop(routine, errmes, base::read_err_id, ios, axsun);
        }
        at_ = 4;
        ok_ = payload_.size() >= 4;
    }

    std::string text(std::size_t n) {
        if (!ok_ || at_ + n > payload_.size()) {
            ok_ = false;
            return std::string(n, ' ');
        }
        std::string t(n, ' ');
        for (std::size_t k = 0; k < n; ++k) t[k] = static_cast<char>(payload_[at_ + k]);
        at_ += n;
        return t;
    }
    std::int32_t i4() {
        if (!ok_ || at_ + 4 > payload_.size()) {
            ok_ = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(payload_[at_ + k]) << (8 * k);
        at_ += 4;
        return static_cast<std::int32_t>(v);
    }
    // Every field was there.
    bool ok() const { return ok_; }
    // Every field was there and nothing is left over.
    bool whole() const { return ok_ && at_ == payload_.size(); }

private:
    std::string_view routine_;
    std::vector<std::byte> payload_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// A stored-submatrix record that does not fit the model's tables.
void damaged(std::int32_t axsun, std::string_view routine, const std::string& detail, std::string& errmes) {
    model_tables::axs_damaged(axsun, routine, "stored submatrix: " + detail, errmes);
    throw base::RunEnd{1, errmes};  // the stop returns only in recovery mode
}

std::string num(std::int64_t n) { return std::to_string(n); }

// The size of set s, checked to be known.
std::int32_t set_size(std::int32_t axsun, std::int32_t s, std::string_view routine, std::string& errmes) {
    auto& st = model_tables::st;
    if (s < 1 || s > st.numst || s > st.ssz.size()) damaged(axsun, routine, "set number " + num(s), errmes);
    const std::int32_t n = st.ssz(s);
    if (n < 0) internal_stop(routine, "E-Set size not known for set " + num(s), errmes);
    return n;
}

}  // namespace

void kycsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc,
             bool ndewk, bool plainmode, bool strhs, std::int32_t& strhnz, bool calcnewterr,
             std::int32_t delnewtvcno, std::string& errmes, std::int32_t expected_eqno) {
    constexpr std::string_view routine = "KYCSM2W";
    auto& eq = model_tables::eq;
    auto& vc = model_tables::vc;
    auto& cs = model_tables::cs;

    // ---- start record
    {
        axs_record rec(axsun, routine, errmes);
        const std::string code = rec.text(2);
        // A record of another kind means that the model's code and its file
        // are out of step: a fault of the program, found before the record's
        // length is judged.
        if (code != "sf") internal_stop(routine, "E-Expected SF", errmes);
        if (!rec.whole()) damaged(axsun, routine, "start record of the wrong length", errmes);
    }

    // ---- submatrix record
    stored_submatrix_head head;
    {
        axs_record rec(axsun, routine, errmes);
        head.eqno = rec.i4();
        head.vnum = rec.i4();
        head.sttype = rec.text(2);
        head.csno = rec.i4();
        if (!rec.whole()) damaged(axsun, routine, "submatrix record of the wrong length", errmes);
    }
    if (head.sttype != "rc" && head.sttype != "cf") {
        internal_stop(routine, "E-Unexpected STTYPE: " + head.sttype, errmes);
    }
    if (head.eqno < 1 || head.eqno > eq.numeq) damaged(axsun, routine, "equation number " + num(head.eqno), errmes);
    // Records shifted against the model's code would build another
    // equation's entries into this one.
    if (expected_eqno != 0 && head.eqno != expected_eqno) {
        damaged(axsun, routine,
                "record of equation " + num(head.eqno) + " where equation " + num(expected_eqno) + " (" +
                    std::string(base::trim_right(eq.eqnam(expected_eqno))) + ") is being built",
                errmes);
    }
    if (head.vnum < 1 || head.vnum > vc.numvc) damaged(axsun, routine, "variable number " + num(head.vnum), errmes);

    const char needsm = vc.smnd(head.vnum);
    const bool computed = doeq && needsm != 'n';

    // ---- the coefficient's storage
    stored_coefficient coef;
    if (head.sttype == "cf") {
        if (head.csno < 1 || head.csno > cs.numcs) {
            damaged(axsun, routine, "coefficient number " + num(head.csno), errmes);
        }
        const char tp = cs.cstp(head.csno);
        if (tp != 'r' && tp != 'i') {
            damaged(axsun, routine, "coefficient " + num(head.csno) + " is neither real nor integer", errmes);
        }
        const std::int32_t nind = cs.csnind(head.csno);
        if (nind < 0 || nind > model_tables::lengths::mmind) {
            internal_stop(routine, "E-Coefficient with too many arguments", errmes);
        }
        for (int k = 1; k <= nind; ++k) coef.dimarray[static_cast<std::size_t>(k - 1)] = cs.csdim(head.csno)(k);
        // the storage is looked up only for a submatrix that is computed
        if (computed) {
            std::int32_t rank = 0;
            data::kyptrdim("cs", head.csno, rank, errmes);
            if (rank > 11) internal_stop(routine, "E-Not yet implemented for PointerDim > 11", errmes);
            const data::flat_storage fs = data::coefficient_storage(head.csno, errmes);
            const std::int64_t size = cs.cssize(head.csno);
            if (tp == 'r' && base::kybas1.usedoublec) {
                coef.usedouble = true;
                coef.sizedoublearray = size;
                if (fs.d.associated()) coef.doublearr = {fs.d.first, static_cast<std::size_t>(fs.d.size())};
            } else if (tp == 'r') {
                coef.usesingle = true;
                coef.sizesinglearray = size;
                if (fs.r.associated()) coef.singlearr = {fs.r.first, static_cast<std::size_t>(fs.r.size())};
            } else {
                coef.useint = true;
                coef.sizeintarray = size;
                if (fs.i.associated()) coef.intarr = {fs.i.first, static_cast<std::size_t>(fs.i.size())};
            }
        }
    }

    kycsm2(doeq, axsun, kstepa, needsm, echo1, eq.rowbf(head.eqno), vc.colbf(head.vnum), ewkun, head, coef, kzc,
           ndewk, plainmode, strhs, strhnz, calcnewterr, delnewtvcno, errmes);
}

void kycsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, const stored_submatrix_head& head, const stored_coefficient& coef,
            bool kzc, bool ndewk, bool plainmode, bool strhs, std::int32_t& strhnz, bool /*calcnewterr*/,
            std::int32_t /*delnewtvcno*/, std::string& errmes) {
    constexpr std::string_view routine = "KYCSM2";
    auto& eq = model_tables::eq;
    auto& vc = model_tables::vc;
    auto& cs = model_tables::cs;

    // ---- timing and the switches
    const bool timed = echo1 && base::kydebg.on(64);
    float cpu0 = 0.0F;
    if (timed) base::zvcpu(cpu0, errmes);
    if (strhs && ndewk) internal_stop(routine, "E-STRHS/NDEWK problem", errmes);

    // ---- the description record
    char sign = '+';
    std::string type;
    std::string constant;
    std::int32_t lchar = 0, neqall = 0, nxvall = 0, nall = 0, csno2 = 0, ceqno = 0, cvcno = 0;
    std::array<std::int32_t, mmall> allsn{};
    std::array<std::int32_t, mmvipos> vipos{};
    std::int32_t nvarg = 0;
    {
        axs_record rec(axsun, routine, errmes);
        sign = rec.text(1)[0];
        type = rec.text(2);
        if (rec.ok() && type != "cf" && type != "rc") internal_stop(routine, "E-Unexpected TYPE: " + type, errmes);
        lchar = rec.i4();
        if (type == "rc") constant = rec.text(20);
        rec.i4();  // releqn
        neqall = rec.i4();
        nxvall = rec.i4();
        nall = rec.i4();
        if (rec.ok() && nall != neqall + nxvall) internal_stop(routine, "E-NALL problem", errmes);
        if (rec.ok() && nall > mmall) internal_stop(routine, "E-MMALL too small", errmes);
        if (rec.ok() && (neqall < 0 || nxvall < 0 || neqall > 4 || nxvall > 4)) {
            damaged(axsun, routine, "set counts " + num(neqall) + " and " + num(nxvall), errmes);
        }
        for (int k = 0; rec.ok() && k < nall; ++k) allsn[static_cast<std::size_t>(k)] = rec.i4();
        const std::int32_t vnum = rec.i4();
        if (rec.ok() && vnum != head.vnum) {
            damaged(axsun, routine, "variable " + num(vnum) + " after variable " + num(head.vnum), errmes);
        }
        if (rec.ok()) {
            nvarg = vc.vcnind(vnum);
            if (nvarg < 0 || nvarg > mmvipos) internal_stop(routine, "E-Variable with too many arguments", errmes);
        }
        for (int k = 0; rec.ok() && k < nvarg; ++k) vipos[static_cast<std::size_t>(k)] = rec.i4();
        csno2 = rec.i4();
        ceqno = rec.i4();
        cvcno = rec.i4();
        if (!rec.whole()) damaged(axsun, routine, "description record of the wrong length", errmes);
    }
    if (type != head.sttype) damaged(axsun, routine, "type " + type + " after type " + head.sttype, errmes);

    std::array<std::int32_t, mmcipos> cipos{};
    std::int32_t ncarg = 0;
    if (type == "cf") {
        if (csno2 != head.csno) {
            damaged(axsun, routine, "coefficient " + num(csno2) + " after coefficient " + num(head.csno), errmes);
        }
        ncarg = cs.csnind(head.csno);
        axs_record rec(axsun, routine, errmes);
        for (int k = 0; rec.ok() && k < ncarg; ++k) cipos[static_cast<std::size_t>(k)] = rec.i4();
        if (!rec.whole()) damaged(axsun, routine, "coefficient record of the wrong length", errmes);
    }

    // ---- the records against the tables
    // The equation's sets are the first neqall sets, in its own order.
    if (neqall != eq.eqnind(head.eqno)) {
        damaged(axsun, routine, num(neqall) + " sets for equation " + num(head.eqno), errmes);
    }
    for (int k = 1; k <= neqall; ++k) {
        const std::int64_t at = static_cast<std::int64_t>(eq.eqstnp(head.eqno)) + k - 1;
        if (at < 1 || at > eq.eqstn.size() || eq.eqstn(static_cast<int>(at)) != allsn[static_cast<std::size_t>(k - 1)]) {
            damaged(axsun, routine, "set " + num(allsn[static_cast<std::size_t>(k - 1)]) + " is not set " + num(k) +
                                        " of equation " + num(head.eqno),
                    errmes);
        }
    }
    // Loop sizes: loop k (1..4) runs over the equation's k-th set, loop 4+m
    // over the variable's m-th further set; the others run once.
    std::array<std::int32_t, mmall> n{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<bool, mmall> active{};
    for (int k = 1; k <= neqall; ++k) {
        n[static_cast<std::size_t>(k - 1)] = set_size(axsun, allsn[static_cast<std::size_t>(k - 1)], routine, errmes);
        active[static_cast<std::size_t>(k - 1)] = true;
    }
    for (int m = 1; m <= nxvall; ++m) {
        n[static_cast<std::size_t>(3 + m)] =
            set_size(axsun, allsn[static_cast<std::size_t>(neqall + m - 1)], routine, errmes);
        active[static_cast<std::size_t>(3 + m)] = true;
    }
    // A position names an active loop whose indices stay within the
    // argument's size, or fixes the argument at an element of it.
    auto check_position = [&](std::int32_t pos, std::int64_t size, const std::string& what) {
        if (pos > 0) {
            if (pos > mmall || !active[static_cast<std::size_t>(pos - 1)] || n[static_cast<std::size_t>(pos - 1)] > size) {
                damaged(axsun, routine, what + " position " + num(pos), errmes);
            }
        } else if (pos == 0 || -static_cast<std::int64_t>(pos) > size) {
            damaged(axsun, routine, what + " position " + num(pos), errmes);
        }
    };
    std::array<std::int32_t, mmvipos> vs{};
    for (int k = 1; k <= nvarg; ++k) {
        const std::int64_t at = static_cast<std::int64_t>(vc.vcstnp(head.vnum)) + k - 1;
        if (at < 1 || at > vc.vcstn.size()) internal_stop(routine, "E-Variable argument sets out of range", errmes);
        vs[static_cast<std::size_t>(k - 1)] = set_size(axsun, vc.vcstn(static_cast<int>(at)), routine, errmes);
        check_position(vipos[static_cast<std::size_t>(k - 1)], vs[static_cast<std::size_t>(k - 1)],
                       "variable argument " + num(k));
    }
    for (int k = 1; k <= ncarg; ++k) {
        check_position(cipos[static_cast<std::size_t>(k - 1)], coef.dimarray[static_cast<std::size_t>(k - 1)],
                       "coefficient argument " + num(k));
    }
    if (type == "rc" && (lchar < 0 || lchar > 20)) damaged(axsun, routine, "constant length " + num(lchar), errmes);

    // ---- nothing more when the submatrix is not needed
    if (!doeq || needsm == 'n') return;

    // The count cell of a computed submatrix (a submatrix that is never
    // computed may stand outside the condensed system).
    if (ceqno < 1 || ceqno > eq.numceq || cvcno < 1 ||
        static_cast<std::int64_t>(ceqno) + static_cast<std::int64_t>(cvcno - 1) * eq.numceq > eq.ceqrinfo.size()) {
        damaged(axsun, routine, "condensed numbers " + num(ceqno) + " and " + num(cvcno), errmes);
    }

    // ---- mode and heading
    if (echo1) {
        base::zv_to_out_3("t", 0, "    Submatrix for variable '", std::string(base::trim_right(vc.vcnam(head.vnum))), "'");
    }

    // ---- fixed indices, the constant
    float value_rc = 0.0F;
    auto apply_sign = [&](float x) {
        if (sign == '-') return -x;
        if (sign != '+') internal_stop(routine, "E-Unexpected SIGN", errmes);
        return x;
    };
    if (type == "rc") {
        bool isok = false;
        base::zvchtr(constant.substr(0, static_cast<std::size_t>(lchar)), isok, value_rc, errmes);
        if (!isok) internal_stop(routine, "E-Conversion to real failed", errmes);
        value_rc = apply_sign(value_rc);
    } else {
        // every position within the coefficient's storage
        std::int64_t need = 1;
        for (int k = 1; k <= ncarg; ++k) need *= coef.dimarray[static_cast<std::size_t>(k - 1)];
        const std::int64_t have = coef.usedouble   ? static_cast<std::int64_t>(coef.doublearr.size())
                                  : coef.usesingle ? static_cast<std::int64_t>(coef.singlearr.size())
                                  : coef.useint    ? static_cast<std::int64_t>(coef.intarr.size())
                                                   : -1;
        if (have < need) internal_stop(routine, "E-Coefficient storage smaller than its dimensions", errmes);
    }

    // ---- the loops
    memory::kymnz_module& store = memory::kymnz;
    detail::entry_filer f(routine, store.minmmnz, store.eqcoef(), store.eqrow(), store.eqcol(), store.eqnz,
                          !plainmode, kstep, ewkun, strhs, strhnz, errmes);
    std::array<std::int32_t, mmall> i{};
    std::array<std::int32_t, mmcipos> c{};
    std::array<std::int32_t, mmvipos> v{};
    for (int k = 0; k < ncarg; ++k) {
        if (cipos[static_cast<std::size_t>(k)] < 0) c[static_cast<std::size_t>(k)] = -cipos[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < nvarg; ++k) {
        if (vipos[static_cast<std::size_t>(k)] < 0) v[static_cast<std::size_t>(k)] = -vipos[static_cast<std::size_t>(k)];
    }
    std::int64_t entry_position = 0;  // the coefficient's component of the last entry
    auto entry_at = [&]() -> float {
        if (type == "rc") return value_rc;
        std::int64_t pos = 1;
        std::int64_t mult = 1;
        for (int k = 0; k < ncarg; ++k) {
            const std::int32_t cp = cipos[static_cast<std::size_t>(k)];
            const std::int32_t ck = cp > 0 ? i[static_cast<std::size_t>(cp - 1)] : c[static_cast<std::size_t>(k)];
            pos += (ck - 1) * mult;
            mult *= coef.dimarray[static_cast<std::size_t>(k)];
        }
        const auto at = static_cast<std::size_t>(pos - 1);
        entry_position = pos;
        float x = 0.0F;
        if (coef.usedouble) {
            x = static_cast<float>(coef.doublearr[at]);
        } else if (coef.usesingle) {
            x = coef.singlearr[at];
        } else {
            x = static_cast<float>(coef.intarr[at]);
        }
        return apply_sign(x);
    };
    auto column_at = [&]() -> std::int32_t {
        std::int64_t col = 1;
        std::int64_t mult = 1;
        for (int k = 0; k < nvarg; ++k) {
            const std::int32_t vp = vipos[static_cast<std::size_t>(k)];
            const std::int32_t vk = vp > 0 ? i[static_cast<std::size_t>(vp - 1)] : v[static_cast<std::size_t>(k)];
            col += (vk - 1) * mult;
            mult *= vs[static_cast<std::size_t>(k)];
        }
        return static_cast<std::int32_t>(col);
    };

    // Rows are numbered column-major over the equation's sets, first set
    // fastest, as every equation's rows are: the equation's loops run with
    // loop 1 innermost of the four, so the row count rises by one at each
    // new combination. The further loops 5 to 8 run inside, loop 5
    // outermost.
    std::int32_t rwn = 0;
    // The first entry that is an infinity or a NaN (row 0: none).
    struct {
        std::int32_t row = 0;
        std::int32_t column = 0;
        std::int64_t coefficient_position = 0;
        float value = 0.0F;
    } non_finite;
    for (i[3] = 1; i[3] <= n[3]; ++i[3]) {
        for (i[2] = 1; i[2] <= n[2]; ++i[2]) {
            for (i[1] = 1; i[1] <= n[1]; ++i[1]) {
                for (i[0] = 1; i[0] <= n[0]; ++i[0]) {
                    ++rwn;
                    const std::int32_t xrow = rwn + rbf;
                    f.check_row(xrow);
                    for (i[4] = 1; i[4] <= n[4]; ++i[4]) {
                        for (i[5] = 1; i[5] <= n[5]; ++i[5]) {
                            for (i[6] = 1; i[6] <= n[6]; ++i[6]) {
                                for (i[7] = 1; i[7] <= n[7]; ++i[7]) {
                                    const float x = entry_at();
                                    if (x == 0.0F && !kzc) continue;
                                    if (!std::isfinite(x) && non_finite.row == 0) {
                                        non_finite = {rwn, column_at(), entry_position, x};
                                    }
                                    const std::int32_t xcol = column_at() + cbf;
                                    if (ndewk) internal_stop(routine, "E-Expect NDEWK false", errmes);
                                    if (plainmode) {
                                        f.plain(x, xrow, xcol);
                                    } else {
                                        f.rhs(x, xrow, xcol, true);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    const std::int32_t smnz = f.filed();
    f.finish();

    // An infinity or a NaN among the entries: an arithmetic problem of this
    // submatrix, reported with the entry and the coefficient it came from.
    if (non_finite.row != 0) {
        const std::string equation = "\"" + std::string(base::trim_right(eq.eqnam(head.eqno))) + "\"";
        const std::string variable = "\"" + std::string(base::trim_right(vc.vcnam(head.vnum))) + "\"";
        std::string line = "\\\\n   The LHS entry in row " + std::to_string(non_finite.row) + " of equation " +
                           equation + ", in the column of " +
                           data::component_label("va", head.vnum, non_finite.column, errmes) + ", is " +
                           base::non_finite_text(non_finite.value);
        if (type == "cf") {
            line += " (the value of " + data::component_label("cs", head.csno, non_finite.coefficient_position, errmes) +
                    ")";
        }
        line += ".";
        // The entry is the coefficient's value at that component, or a
        // constant: only a read of that very component can be behind it.
        std::vector<const base::non_finite_read*> behind;
        for (const base::non_finite_read& r : base::non_finite_reads.reads) {
            if (type == "cf" && r.csno == head.csno && r.position == non_finite.coefficient_position) {
                behind.push_back(&r);
            }
        }
        base::raise_non_finite_with_reads(non_finite.value, line, behind);
        bool fatal = false;
        base::zvapw2(" while calculating submatrix for variable " + variable, " in equation " + equation,
                     base::zvbas1_variables.arithmeticproblemfatal, fatal, errmes);
    }

    // ---- the count and the reports
    float& cell = eq.ceqrinfo(static_cast<int>(ceqno + static_cast<std::int64_t>(cvcno - 1) * eq.numceq));
    if (plainmode) {
        cell = static_cast<float>(smnz);
        if (echo1) fhecnz(smnz, errmes);
    } else {
        const std::int32_t rhsnz = f.rhs_count();
        cell = static_cast<float>(smnz + rhsnz);
        if (echo1) kyenz2(smnz, rhsnz, errmes);
    }
    if (timed) {
        float cpu1 = 0.0F;
        base::zvcpu(cpu1, errmes);
        base::zv_to_out_3("t", 0, " [CPU time is ", base::format_real(static_cast<double>(cpu1 - cpu0), "F12.2"),
                          " seconds.]");
    }
}

void fhvccl(std::int32_t /*modvn*/, std::int32_t nind, std::span<const std::int32_t> i,
            std::span<const std::int32_t> m, std::int32_t& colnum, std::string& errmes) {
    base::CallInfoScope scope(base::CallName{"FHVCCL"});
    std::array<std::int32_t, 10> ia{};
    std::array<std::int32_t, 10> ma{};
    ia.fill(1);
    ma.fill(1);
    for (std::size_t k = 0; k < 10 && k < i.size() && k < m.size(); ++k) {
        ia[k] = i[k];
        ma[k] = m[k];
    }
    colnum = text_data::fhdfor(nind, ia, ma, errmes);
}

}  // namespace equations
