// The Equations file: kyoreq and wreq4 (its matrix part), kywcei and wreqi
// (its equation headers), rdneq and rdeq4 (reading an existing one).
#include "equations/equations_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "equations/description_headers.h"
#include "equations/header_forms.h"
#include "equations/homogeneity_check.h"
#include "files/file_handles.h"
#include "files/file_reports.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "lu/empty_rows.h"
#include "sparse/ma28.h"

namespace equations {

namespace {

namespace hf = header_forms;

constexpr std::string_view nl = "\\\\n";
// Opens each counted "4b" record written here, and rdeq4 checks it again when it reads NROW back,
// so the writers and the readers must use the same four blanks.
constexpr std::string_view filler = "    ";
constexpr std::int32_t lleqnm = 20;   // equation names in EQNM
constexpr std::int32_t lleqlb = 80;   // equation labels in EQLB

std::string digits(std::int64_t n) { return std::to_string(n); }

using base::say;

[[noreturn]] void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    hf::stop(routine, text, kind, errmes);
}

// Cuts or pads to exactly two characters, so a longer form name still compares equal to "ha" or
// "4b", while an empty one becomes two blanks and matches neither.
std::string two_letters(std::string_view s) { return base::pad_to(s.substr(0, std::min<std::size_t>(2, s.size())), 2); }

// Capacity of an array, never beyond the span the caller passed.
std::int32_t room(std::int64_t capacity, std::size_t span_size) {
    // The smaller of the two sizes wins: a capacity of 100 over a span of 60 elements gives 60,
    // and a negative capacity gives 0. The clamp is done in 64 bits, so the cast to 4 bytes cannot
    // change the value.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::min<std::int64_t>(capacity, static_cast<std::int64_t>(span_size)), 0,
                                 std::numeric_limits<std::int32_t>::max()));
}

// A "4b" single value: one record of 4 blanks and the integer.
void write_single(std::string_view routine, int unit, std::int32_t value, std::string& errmes) {
    // The record is 8 bytes long: the filler in bytes 0 to 3 and the integer, in the machine's own
    // byte order, in bytes 4 to 7. read_4b_nrow takes the value from that same offset.
    std::string payload(filler);
    payload.append(reinterpret_cast<const char*>(&value), sizeof value);
    const int status = headers::put_counted_record(unit, files::as_bytes(payload));
    if (status != files::io_ok) {
        base::error_stop(routine, errmes, base::write_err_id, status, unit);
        throw base::RunEnd{1, errmes};
    }
}

// The NROW value of a "4b" file: the name record is found, then one record of
// 4 characters and an integer. eof_kind: what an end of file is (rdeq4: an end
// of file naming the unit; rdneq: the caller's message as a user error).
std::int32_t read_4b_nrow(std::string_view routine, int unit, bool eof_is_user_error, std::string& errmes) {
    std::string temp(4, ' ');
    headers::posfil(unit, "NROW", temp, errmes);
    std::vector<std::byte> payload;
    const int status = headers::get_counted_record(unit, payload);
    if (status == files::io_end) {
        if (eof_is_user_error) {
            base::zveofe(unit, errmes);
            // The user error needs a text, so a fixed one is put in when errmes is still blank
            // after zveofe.
            if (base::trim_right(errmes).empty()) base::set_errmes(errmes, "E-End of file reading NROW");
            base::error_stop(routine, errmes, base::user_err_id);
        } else {
            base::error_stop(routine, errmes, base::end_in_read_err_id, status, unit);
        }
        throw base::RunEnd{1, errmes};
    }
    // A record that was read without error but holds fewer than 8 bytes counts as a read error
    // too, reported with status 1 because io_ok would not tell of a failure. The length test also
    // keeps the two copies below inside the payload.
    if (status != files::io_ok || payload.size() < 8) {
        base::error_stop(routine, errmes, base::read_err_id, status == files::io_ok ? 1 : status, unit);
        throw base::RunEnd{1, errmes};
    }
    const std::string chars(reinterpret_cast<const char*>(payload.data()), 4);
    // The filler is compared for rdeq4, which passes false; rdneq passes true and takes the value
    // without this test.
    if (!eof_is_user_error) base::tsteqc(chars, filler, "E 3 110", errmes);
    std::int32_t value = 0;
    // Copied byte by byte because the payload is a plain byte buffer, which may not be read
    // through an integer pointer.
    std::memcpy(&value, payload.data() + 4, sizeof value);
    return value;
}

// NROW of a Header Array file.
std::int32_t read_ha_nrow(int unit, std::string& errmes) {
    // The reader fills arrays, so the single number is read through a span of one element as a 1
    // by 1 matrix. The long name that comes with it is dropped.
    std::int32_t value = 0;
    std::int32_t nr = 0, nc = 0;
    std::string lname(70, ' ');
    headers::getivn(unit, "NROW", std::span<std::int32_t>(&value, 1), 1, 1, nr, nc, lname, errmes);
    return value;
}

// The tables of the condensed system for eqrcz2.
void examine(const kyoreq_arguments& a, lu::empty_lines& flags, std::string& errmes) {
    // Nothing is computed here: the condensed system is repacked into the structures eqrcz2 takes.
    // Its findings come back in flags, of which kyoreq reads rowne after the file has been
    // written.
    lu::coordinate_matrix m;
    m.totrow = a.totrow;
    m.totcol = a.totcol;
    m.llicn = a.mmnz;
    m.llirn = a.mmnz;
    m.eqnz = a.eqnz;
    m.eqcoef = a.eqcoef;
    m.eqrow = a.eqrow;
    m.eqcol = a.eqcol;
    lu::variable_naming vars;
    vars.mmnvar = a.numcvc;
    vars.nvar = a.numcvc;
    vars.vnam = a.cvcnam;
    vars.ncomp = a.cvcncp;
    vars.endcmp = a.cvcncp;   // every component is a column
    vars.mmnvr2 = a.numcvc;
    lu::set_naming sets;
    sets.stav = true;
    sets.mmnst = a.mmnst;
    sets.numst = a.numst;
    sets.ssz = a.ssz;
    sets.stelst = std::string_view(a.stelst.data(), a.stelst.size());
    sets.elad = a.elad;
    sets.stelav = true;
    sets.mmel = a.mmel;
    sets.stel = a.stel;
    lu::equation_naming eqs;
    eqs.eqav = true;
    eqs.mmneq = a.mmneq;
    eqs.numeq = a.numeq;
    eqs.eqnam = a.eqnam;
    eqs.eqnind = a.eqnind;
    eqs.eqstat = std::string_view(a.eqstat.data(), a.eqstat.size());
    eqs.useqst = true;
    eqs.deqstn = a.deqstn;
    eqs.eqstn = a.eqstn;
    lu::eqrcz2(m, "eqs", vars, sets, eqs, a.dim1, a.dim2, flags, errmes);
}

// Groups the first n entries by key (1..nc) in place with MC20A, moving the
// values and the other index along; ptr(1..nc) receives the group starts and
// ptr(nc+1) = n+1; key is then refilled from the pointers.
void sort_by(std::int32_t nc, std::int32_t n, std::span<float> values, std::span<std::int32_t> other,
             std::span<std::int32_t> ptr, std::span<std::int32_t> key) {
    // MC20A uses up the key array while it moves the entries, which is why key has to be rebuilt
    // below before anyone may read it again.
    sparse::mc20a(nc, n, values, other, ptr, key, 0);
    // The extra pointer gives the last group an end, so ptr must have room for nc + 1 elements.
    // With it the loop can treat all groups alike.
    ptr[static_cast<std::size_t>(nc)] = n + 1;
    for (std::int32_t i = 1; i <= nc; ++i) {
        // A group without entries has equal neighbouring pointers and is skipped. With nc = 3, n =
        // 4 and ptr = 1, 3, 3, 5 the keys become 1, 1, 3, 3, and group 2 is empty.
        for (std::int32_t k = ptr[static_cast<std::size_t>(i - 1)]; k < ptr[static_cast<std::size_t>(i)]; ++k) {
            key[static_cast<std::size_t>(k - 1)] = i;
        }
    }
}

// Keeps a complete Equations file when the run stops: its registration for
// the end of the run becomes "keep", whatever the rule for new outputs said.
void keep_on_stop(int unit) {
    // The description already registered is handed back unchanged, so the rule is the one thing
    // replaced. A unit that is not registered is left alone without an error.
    for (const files::file_handle& h : files::registered_file_handles()) {
        if (h.unit == unit) {
            files::set_file_handle(unit, h.description, "keep");
            return;
        }
    }
}

}  // namespace

// Clears the flag that makes kyoreq refuse a second Equations file. It has to be called before
// another run in the same process may write one.
void reset_kyoreq() { kyoreq_module = {}; }

// ---------------------------------------------------------------------------
// kyoreq
// ---------------------------------------------------------------------------

void kyoreq(kyoreq_arguments& a, bool& kpeqs, std::string& errmes) {
    // The steps depend on their order: the entries are checked before anything indexes with them,
    // examined for empty rows and columns, sorted by row and then by column, and written from the
    // sorted arrays. The homogeneity check comes last and works on the same sorted arrays.
    constexpr std::string_view routine = "KYOREQ";

    // ---- the written-flag
    if (a.svef) {
        // The flag is set before any writing starts, so an attempt that fails halfway still counts
        // and a second call stops here.
        if (kyoreq_module.written) stop(routine, "E-Equations file written twice", base::prog_err_id, errmes);
        kyoreq_module.written = true;
        say(" (Writing the Equations file.)");
    }
    say(std::string(nl) + "In the coefficient matrix for all the equations" + std::string(nl) +
        " total number of rows is " + digits(a.totrow) + ",");
    say(" total number of columns is " + digits(a.totcol) + ", and" + std::string(nl) +
        " total number of nonzero entries is " + digits(a.eqnz) + ".");

    // ---- the arrays must hold what the sorts touch, and every entry a row
    // and a column of the system (the sorts place entries by them)
    const auto n = static_cast<std::size_t>(std::max(a.eqnz, 0));
    // Both pointer arrays need one place more than the system has rows or columns, since sort_by
    // stores an end pointer there: 100 rows need 101 row pointers. A negative eqnz was turned into
    // n = 0 above, so it has to be refused by a test of its own.
    if (a.eqnz < 0 || a.eqcoef.size() < n || a.eqrow.size() < n || a.eqcol.size() < n || a.totrow < 0 ||
        a.totcol < 0 || a.rowptr.size() < static_cast<std::size_t>(a.totrow) + 1 ||
        a.colptr.size() < static_cast<std::size_t>(a.totcol) + 1 || a.dim1 < a.totrow + 1 ||
        a.dim2 < a.totcol + 1) {
        stop(routine, "E-LHS arrays shorter than the system", base::prog_err_id, errmes);
    }
    // The sort uses these numbers as positions in the pointer arrays, so a row of 0 or of totrow +
    // 1 would make it count outside them.
    for (std::size_t k = 0; k < n; ++k) {
        if (a.eqrow[k] < 1 || a.eqrow[k] > a.totrow || a.eqcol[k] < 1 || a.eqcol[k] > a.totcol) {
            stop(routine, "E-Stored row or column out of range", base::prog_err_id, errmes);
        }
    }

    // ---- empty rows and columns
    lu::empty_lines flags;
    examine(a, flags, errmes);

    // ---- by row, then by column, both index arrays valid afterwards
    sort_by(a.totrow, a.eqnz, a.eqcoef, a.eqcol, a.rowptr, a.eqrow);
    // After this sort the entries of column j stand at colptr(j) to colptr(j+1) - 1. With three
    // entries in columns 1, 2 and 1 colptr becomes 1, 3, 4. The differences in rowptr still give
    // the row counts, but its values no longer locate entries, as they have moved.
    sort_by(a.totcol, a.eqnz, a.eqcoef, a.eqrow, a.colptr, a.eqcol);

    if (a.svef) {
        // The capacity passed is dim2 - 1 because the file takes one pointer for each column and
        // not the end pointer. The test above made sure that dim2 - 1 is at least totcol.
        wreq4(a.eqsun, base::zvbas1_variables.programeqfilewritetype, a.model, a.vers, a.modid, a.numcvc, a.numcvc,
              a.cvcnam, a.cvcncp, a.totrow, a.mmnz, a.eqnz, a.eqcoef, a.eqrow, a.dim2 - 1, a.totcol, a.colptr,
              errmes);
        files::zviefn(0, a.eqsun, "Equations file is", errmes);
        // The file is complete: it is kept at the end of the run, also when
        // the run stops from here on.
        kpeqs = true;
        // Has to come before the stop for a zero row below, whose message promises that the file
        // will be kept.
        keep_on_stop(a.eqsun);
        if (flags.rowne) {
            say(std::string(nl) + " %% Because all entries in one or more rows of the Equations file   are zero "
                                  "(see the earlier message to check which rows),");
            say("   this file cannot be used for simulations." + std::string(nl) +
                "  However the Equations file will be kept to assist you in" + std::string(nl) +
                "   remedying this problem.");
            stop(routine, "E-One row is zero", base::user_err_id, errmes);
        }
    }

    // ---- the homogeneity check of the equations, on the sorted nonzeros
    const char homo = base::kybas1.homotypetocheck;
    if (homo == 'n' || homo == 'r') {
        // kyhomot receives colptr with the values and rows, so it can run only after the sort by
        // column. When a file is saved it is already complete and marked to be kept, so a stop in
        // the check does not lose it.
        kyhomot(a.eqnz, a.eqcoef, a.eqrow, a.colptr, a.totrow, a.totcol, a.prognv, errmes);
    }
}

// ---------------------------------------------------------------------------
// wreq4
// ---------------------------------------------------------------------------

void wreq4(int eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, std::span<const std::string> var,
           std::span<const std::int32_t> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           std::span<const float> a, std::span<const std::int32_t> irn, std::int32_t mmtcol, std::int32_t tnumco,
           std::span<const std::int32_t> colptr, std::string& errmes) {
    // The matrix is written by columns: NONZ holds the values, RPOS the row of each value and CPTR
    // where each column starts. With CPTR = 1, 3 and three values, column 1 owns values 1 and 2
    // and column 2 owns value 3.
    constexpr std::string_view routine = "WREQ4";
    int mmrlr = 0;
    base::zvbnf1("mmrlr", mmrlr, errmes);
    const std::int32_t mmrli = hf::mmrli();

    // MODL holds the model name and identifier in their fixed fields.
    headers::wmodel(eqsuni, writetype, base::pad_to(model, static_cast<std::size_t>(base::llmodel)), versio,
                    base::pad_to(modeli, static_cast<std::size_t>(base::llmodelidentifier)), errmes);
    wrvars(eqsuni, writetype, "c", mmnvar, nvar, var, ncp, errmes);

    const std::string form = two_letters(writetype);
    if (form == "4b") {
        // In the "4b" form the array must follow its name record directly, because the readers
        // look for the name with posfil and then read on from that place.
        hf::write_name_record(routine, eqsuni, "NROW", errmes);
        write_single(routine, eqsuni, tnumro, errmes);
        hf::write_name_record(routine, eqsuni, "NONZ", errmes);
        // Entries 1 to totnz are written, whatever the capacity, so the spare room at the end of
        // the arrays does not reach the file.
        headers::wr1r1b(eqsuni, room(mmaxnz, a.size()), a, 1, totnz, mmrlr, filler, errmes);
        hf::write_name_record(routine, eqsuni, "RPOS", errmes);
        headers::wr1i1b(eqsuni, room(mmaxnz, irn.size()), irn, 1, totnz, mmrli, filler, errmes);
        hf::write_name_record(routine, eqsuni, "CPTR", errmes);
        headers::wr1i1b(eqsuni, room(mmtcol, colptr.size()), colptr, 1, tnumco, mmrli, filler, errmes);
    } else if (form == "ha") {
        const std::int32_t one[1] = {tnumro};
        headers::putiv(eqsuni, "NROW", one, 1, 1, 1, 1,
                       hf::long_name("Number of rows in the condensed system of equations"), errmes);
        headers::putrv(eqsuni, "NONZ", a, room(mmaxnz, a.size()), 1, totnz, 1,
                       hf::long_name("Nonzero entries in the condensed system of equations"), errmes);
        headers::putiv(eqsuni, "RPOS", irn, room(mmaxnz, irn.size()), 1, totnz, 1,
                       hf::long_name("Row numbers for nonzero entries in the condensed system of equations"), errmes);
        // Writes tnumco pointers, without the end pointer. rdeq4 rebuilds that one from the number
        // of nonzeros.
        headers::putiv(eqsuni, "CPTR", colptr, room(mmtcol, colptr.size()), 1, tnumco, 1,
                       hf::long_name("Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS"),
                       errmes);
    }
}

// ---------------------------------------------------------------------------
// kywcei and wreqi
// ---------------------------------------------------------------------------

void kywcei(int lunit, int /*axtun*/, std::int32_t numeq, std::span<const char> eqstat,
            std::span<const std::string> eqnam, std::span<const std::int32_t> eqsz,
            std::span<const std::int32_t> eqnind, std::int32_t deqstn, std::span<const std::int32_t> eqstn,
            std::span<const std::string> eqlb, std::int32_t /*mmrli*/, std::int32_t /*mmrlch*/,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim,
            std::string& errmes) {
    // Works in two passes over the equation table: the first counts the blocks marked "c" and
    // their arguments, the second copies them into compact lists, and the two results must agree.
    // The lists then go to wreqi, so the file describes the equations of the condensed system and
    // no others.
    BRANTEL_CALLINFO("KYWCEI");
    constexpr std::string_view routine = "KYWCEI";
    const auto neqs = static_cast<std::size_t>(std::max(numeq, 0));
    // The five tables are read side by side, so the shortest of them must hold numeq entries.
    hf::need_entries(routine, std::min({eqstat.size(), eqnam.size(), eqsz.size(), eqnind.size(), eqlb.size()}),
                     numeq, "the equation table", errmes);

    // ---- count the "c" equations and their arguments
    std::int32_t n = 0;
    // Summed in 64 bits, as many 4-byte counts added together could overflow.
    std::int64_t m = 0;
    for (std::size_t i = 0; i < neqs; ++i) {
        if (eqstat[i] == 'c') {
            ++n;
            m += eqnind[i];
        }
    }

    // ---- copy them, in equation order
    std::vector<std::string> names, labels;
    // rows and nind have one element for each name, while sets holds the arguments of all kept
    // blocks end to end. A reader needs nind to tell where one block's sets stop and the next
    // one's begin.
    std::vector<std::int32_t> rows, nind, sets;
    std::int64_t p = 0;  // arguments of the earlier equations in eqstn
    for (std::size_t i = 0; i < neqs; ++i) {
        const std::int32_t k = eqnind[i];
        if (eqstat[i] == 'c') {
            if (eqsz[i] < 0) stop(routine, "E-Expected EQSZ > 0", base::prog_err_id, errmes);
            // The limit is the smaller of the stated size and the real span, and it is tested
            // before the copy loop below reads eqstn. The counts of skipped blocks have already
            // moved p, so they are covered as well.
            if (k < 0 || p + k > std::min<std::int64_t>(deqstn, static_cast<std::int64_t>(eqstn.size()))) {
                stop(routine, "E-Count problem", base::prog_err_id, errmes);
            }
            names.push_back(base::pad_to(eqnam[i], lleqnm));
            labels.push_back(base::pad_to(eqlb[i], lleqlb));
            rows.push_back(eqsz[i]);
            nind.push_back(k);
            for (std::int32_t j = 0; j < k; ++j) sets.push_back(eqstn[static_cast<std::size_t>(p + j)]);
        } else if (eqstat[i] != 'b' && eqsz[i] != 0) {
            // Blocks marked "b" may have a size and are passed over. A block with any other letter
            // except "c" must have size zero.
            stop(routine, "E-Expected EQSZ = 0", base::prog_err_id, errmes);
        }
        // p moves on for skipped blocks too, since eqstn holds the arguments of all of them. With
        // counts 2, 1, 3 and letters c, b, c the third block starts at p = 3, and its sets are
        // entries 4 to 6 of eqstn.
        p += std::max(k, 0);
    }
    if (static_cast<std::int32_t>(names.size()) != n || static_cast<std::int64_t>(sets.size()) != m) {
        stop(routine, "E-Count problem", base::prog_err_id, errmes);
    }
    // An equation table without a single block marked "c" cannot describe a condensed system, so
    // it ends the run.
    if (n == 0) stop(routine, "E-Unexpected TempNUMEQ2", base::prog_err_id, errmes);

    // ---- set numbers of a file without the post-simulation sets
    if (ignorepostsimsets) {
        // Sized for the larger of the two set counts and at least 1, so kyords has room for numst
        // entries and the vector is not empty even when there are no sets.
        std::vector<std::int32_t> ordsetno(static_cast<std::size_t>(std::max({mmnst, numst, 1})), 0);
        kyords(mmnst, numst, stpostsim, ordsetno, errmes);
        for (std::int32_t& s : sets) {
            // Tested before the number is used as an index into ordsetno.
            if (s < 1 || s > numst) stop(routine, "E-Argument set number out of range", base::prog_err_id, errmes);
            // With four sets of which the second is a post-simulation set, ordsetno is 1, 0, 2, 3,
            // so an argument over set 4 is written as set 3.
            s = ordsetno[static_cast<std::size_t>(s - 1)];
        }
    }
    // Equations without arguments leave the list empty. One dummy element gives wreqi an array to
    // pass on, but the counts still add up to 0, so the dummy is not among the entries written.
    if (sets.empty()) sets.push_back(0);

    // Uses the same write type as the matrix part in kyoreq, which keeps the whole file in one
    // form.
    wreqi(lunit, base::zvbas1_variables.programeqfilewritetype, n, names, rows, nind,
          static_cast<std::int32_t>(std::max<std::int64_t>(m, 1)), sets, labels, errmes);
}

void wreqi(int lunit, std::string_view writetype, std::int32_t numeq, std::span<const std::string> eqnam,
           std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind, std::int32_t deqstn,
           std::span<const std::int32_t> eqstn, std::span<const std::string> eqlb, std::string& errmes) {
    BRANTEL_CALLINFO("WREQI");
    constexpr std::string_view routine = "WREQI";
    hf::need_entries(routine, std::min({eqnam.size(), eqsz.size(), eqnind.size(), eqlb.size()}), numeq,
                     "the equation headers", errmes);
    // The number of arguments is worked out again from the counts, so a mismatch with the list is
    // noticed here. The sum is narrowed to 4 bytes after the test against deqstn, which is itself
    // a 4-byte number.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < numeq; ++i) total += eqnind[static_cast<std::size_t>(i)];
    if (total > deqstn) stop(routine, "DEQSTN < NEQSTN", base::user_err_id, errmes);
    hf::need_entries(routine, eqstn.size(), total, "the argument sets", errmes);
    const auto neqstn = static_cast<std::int32_t>(total);

    // Names and labels are packed into fixed fields of 20 and 80 characters. strings_of must be
    // given the same width again, or it would cut the text in the wrong places.
    std::string names = hf::pack(eqnam, numeq, lleqnm);
    std::string labels = hf::pack(eqlb, numeq, lleqlb);
    const std::string form = two_letters(writetype);
    if (form == "ha") {
        // The capacity is kept at 1 or more, also when there are no equations; the count written
        // is still numeq.
        headers::putcv(lunit, "EQNM", hf::strings_of(names, lleqnm), std::max(numeq, 1), 1, numeq, lleqnm,
                       hf::long_name("Equation block names"), errmes);
        headers::putiv(lunit, "EQSZ", eqsz, numeq, 1, numeq, 1, hf::long_name("Number of equations in each block"),
                       errmes);
        headers::putiv(lunit, "EQNA", eqnind, numeq, 1, numeq, 1,
                       hf::long_name("Number of all quantifiers in each equation block"), errmes);
        headers::putiv(lunit, "EQAR", eqstn, room(deqstn, eqstn.size()), 1, neqstn, 1,
                       hf::long_name("Set numbers equation block quantifiers range over"), errmes);
        headers::putcv(lunit, "EQLB", hf::strings_of(labels, lleqlb), std::max(numeq, 1), 1, numeq, lleqlb,
                       hf::long_name("Equation block labelling information"), errmes);
    } else if (form == "4b") {
        const std::int32_t mmrli = hf::mmrli();
        const std::int32_t mmrlch = hf::mmrlch();
        hf::write_name_record(routine, lunit, "EQNM", errmes);
        headers::wr1c1b(lunit, std::max(numeq, 1), hf::strings_of(names, lleqnm), 1, numeq, mmrlch, filler, errmes);
        hf::write_name_record(routine, lunit, "EQSZ", errmes);
        headers::wr1i1b(lunit, numeq, eqsz, 1, numeq, mmrli, filler, errmes);
        hf::write_name_record(routine, lunit, "EQNA", errmes);
        headers::wr1i1b(lunit, numeq, eqnind, 1, numeq, mmrli, filler, errmes);
        hf::write_name_record(routine, lunit, "EQAR", errmes);
        headers::wr1i1b(lunit, room(deqstn, eqstn.size()), eqstn, 1, neqstn, mmrli, filler, errmes);
        hf::write_name_record(routine, lunit, "EQLB", errmes);
        headers::wr1c1b(lunit, std::max(numeq, 1), hf::strings_of(labels, lleqlb), 1, numeq, mmrlch, filler,
                        errmes);
    }
}

// ---------------------------------------------------------------------------
// rdneq
// ---------------------------------------------------------------------------

void rdneq(int eqsun, bool knowreadtype, std::string_view readtype, rdneq_sizes& sizes, std::string& errmes) {
    // Fetches sizes and leaves the matrix values unread. nequat, eqnz and numcol correspond to
    // what rdeq4 later returns as nequat, totnz and totnum, so a caller can size its arrays from
    // them.
    BRANTEL_CALLINFO("RDNEQ");
    constexpr std::string_view routine = "RDNEQ";
    std::string form;
    // The form is found from the file itself unless the caller already knows it.
    if (!knowreadtype) {
        form = std::string(2, ' ');
        headers::zvflwt("rd", eqsun, form, errmes);
        form = two_letters(form);
    } else {
        form = two_letters(readtype);
    }
    // Any other form is refused at once, so the code below can treat whatever is not "4b" as "ha".
    if (form != "4b" && form != "ha") {
        stop(routine, "E-Unexpected ThisReadType:" + form, base::prog_err_id, errmes);
    }

    // The headers of the matrix must all be there: a file without one of them
    // is damaged or is not an Equations file.
    // (A file in the "4b" form has no index: its counted headers are looked
    // for one by one.)
    for (const std::string_view header : {"VARS", "NROW", "NONZ", "RPOS", "CPTR"}) {
        bool there = false;
        if (form == "ha") {
            there = headers::file_has_header(eqsun, header);
        } else if (header == "NONZ" || header == "CPTR") {
            std::int32_t entries = 0;
            headers::rhmdv2(eqsun, form, header, false, there, entries, errmes);
        } else {
            // In a "4b" file a missing NROW comes to light in the read further down, and RPOS is
            // looked for by posfil in rdeq4.
            continue;
        }
        if (!there) hf::bad_file(routine, eqsun, "E-Header " + std::string(header) + " missing", errmes);
    }

    rdneqsl(eqsun, true, form, sizes.nvar, sizes.nvarstn, sizes.maxncp, sizes.stav, sizes.numst, sizes.numstel,
            sizes.stelav, sizes.vcalav, sizes.ssinav, sizes.numss, sizes.nssmp, errmes);

    // With true an end of file while looking for the value is reported as a user error, since the
    // file given to the run is then incomplete.
    sizes.nequat = form == "4b" ? read_4b_nrow(routine, eqsun, true, errmes) : read_ha_nrow(eqsun, errmes);

    bool found = false;
    headers::rhmdv2(eqsun, form, "NONZ", true, found, sizes.eqnz, errmes);
    headers::rhmdv2(eqsun, form, "CPTR", true, found, sizes.numcol, errmes);
    // Reset first, so that a file without equation headers reports zero and false instead of
    // values left from an earlier use of sizes.
    sizes.neqstn = 0;
    sizes.eqalav = false;
    std::int32_t count = 0;
    headers::rhmdv2(eqsun, form, "EQNM", form == "ha", found, count, errmes);
    // count is trusted only when the header was found.
    sizes.numeq = found ? count : 0;
    if (found) {
        bool have_eqar = false;
        // The lookups are nested: EQAR matters only when EQNM exists, and EQLB only when EQAR
        // does. So eqalav becomes true when all three headers are present, and a file that has
        // EQLB but no EQAR reports false.
        headers::rhmdv2(eqsun, form, "EQAR", false, have_eqar, count, errmes);
        if (have_eqar) {
            sizes.neqstn = count;
            bool have_eqlb = false;
            headers::rhmdv2(eqsun, form, "EQLB", false, have_eqlb, count, errmes);
            sizes.eqalav = have_eqlb;
        }
    }
}

// ---------------------------------------------------------------------------
// rdeq4
// ---------------------------------------------------------------------------

namespace {

// The line that names a damaged Equations file before the stop.
void name_the_file(int unit) {
    // The report gets a string of its own, so naming the file leaves the caller's errmes as it was
    // for the stop that follows.
    std::string ignored;
    files::zviefn(0, unit, "The damaged Equations file is", ignored);
}

}  // namespace

void rdeq4(int eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote, std::string_view /*name3*/,
           std::int32_t llicn, std::string_view name4, std::int32_t llirn, std::string_view name5,
           std::int32_t mmtcol, std::string_view name6, std::int32_t entst, std::int32_t ptrst, std::string& model,
           std::int32_t& versio, std::string& modeli, std::int32_t& nvar, std::span<std::string> var,
           std::span<std::int32_t> ncomp, std::int32_t& nequat, std::int32_t& totnz, std::span<float> a,
           std::span<std::int32_t> irn, std::int32_t& totnum, std::span<std::int32_t> colptr,
           std::string& errmes) {
    // Reads the matrix into the caller's arrays from positions entst and ptrst on, so one system
    // can be placed behind data already there. Everything is first stored as the file has it, then
    // checked, and the pointers are shifted to their final positions at the end.
    constexpr std::string_view routine = "RDEQ4";

    // ---- the form and the start positions
    std::string form(2, ' ');
    headers::zvflwt("rd", eqsuni, form, errmes);
    form = two_letters(form);
    // Both start positions count from 1, and the code below subtracts 1 from them to get an
    // element; a start of 0 would point in front of the arrays.
    base::tstlei(1, entst, "E 1 110", errmes);
    base::tstlei(1, ptrst, "E 1 111", errmes);

    // ---- model identification and variables
    headers::rmodel(eqsuni, true, form, model, versio, modeli, errmes);
    std::int32_t mmaxle = 0;
    // var and ncomp are filled side by side, one entry for each variable, so the shorter one sets
    // the capacity.
    rdvars(eqsuni, true, form, room(mmvnme, std::min(var.size(), ncomp.size())), name1, mmaxle, nvar, var, ncomp,
           errmes);
    std::int64_t columns = 0;
    // Every component of a variable is one column: variables with 3, 1 and 5 components give 9
    // columns. The sum is taken in 64 bits and tested before it is narrowed.
    for (std::int32_t i = 0; i < nvar; ++i) columns += ncomp[static_cast<std::size_t>(i)];
    if (columns > std::numeric_limits<std::int32_t>::max()) stop(routine, "E-MMTCOL too small", base::prog_err_id, errmes);
    totnum = static_cast<std::int32_t>(columns);
    // The pointers and the end pointer after them must fit.
    if (static_cast<std::int64_t>(ptrst) + totnum - 1 > mmtcol ||
        static_cast<std::int64_t>(ptrst) + totnum > static_cast<std::int64_t>(colptr.size())) {
        // mmtcol has to cover the pointers from the file, while the span must also hold the end
        // pointer added later. With ptrst = 1 and 9 columns, mmtcol must be at least 9 and colptr
        // must have at least 10 elements.
        stop(routine, "E-MMTCOL too small", base::prog_err_id, errmes);
    }

    // ---- the number of rows
    nequat = form == "4b" ? read_4b_nrow(routine, eqsuni, false, errmes) : read_ha_nrow(eqsuni, errmes);
    if (nequat > mmtote) stop(routine, "E-MMTOTE too small", base::prog_err_id, errmes);
    say(" The model has " + digits(totnum) + " variables and " + digits(nequat) + " equations.");

    // ---- values, rows and pointers
    std::int32_t nrows = 0, npointers = 0;
    if (form == "4b") {
        std::string temp(4, ' ');
        std::string& tfilpb = base::zvbas1_variables.tfilpb;
        // This string belongs to shared run state, so it is set back to four blanks before the
        // reads that are given it.
        tfilpb.assign(4, ' ');
        headers::posfil(eqsuni, "NONZ", temp, errmes);
        headers::r1r1bd(eqsuni, room(llicn, a.size()), name4, a, entst, totnz, filler, tfilpb, errmes);
        headers::posfil(eqsuni, "RPOS", temp, errmes);
        headers::r1i1bd(eqsuni, room(llirn, irn.size()), name5, irn, entst, nrows, filler, tfilpb, errmes);
        // Value i and row i describe the same entry, so both arrays must have the same length.
        base::tsteqi(nrows, totnz, "E 2 120", errmes);
        headers::posfil(eqsuni, "CPTR", temp, errmes);
        headers::r1i1bd(eqsuni, room(mmtcol, colptr.size()), name6, colptr, ptrst, npointers, filler, tfilpb, errmes);
        base::tsteqi(npointers, totnum, "E 4 130", errmes);
    } else {
        std::string lname(70, ' ');
        std::int32_t nr = 0, nc = 0, ndata = 0;
        // The size is asked for first, so the capacity is tested before anything is stored. With
        // entst = 101 and 50 values the array must reach position 150.
        headers::hahmd1(eqsuni, "NONZ", ndata, errmes);
        base::incpar(entst + ndata - 1, room(llicn, a.size()), name4, errmes);
        headers::getrvn(eqsuni, "NONZ", a, room(llicn, a.size()), entst, nr, nc, lname, errmes);
        // The values come as a matrix, so their number is rows times columns; the same product is
        // used for RPOS and CPTR.
        totnz = nr * nc;
        headers::hahmd1(eqsuni, "RPOS", ndata, errmes);
        base::incpar(entst + ndata - 1, room(llirn, irn.size()), name5, errmes);
        headers::getivn(eqsuni, "RPOS", irn, room(llirn, irn.size()), entst, nr, nc, lname, errmes);
        base::tsteqi(nr * nc, totnz, "E 2 120", errmes);
        headers::hahmd1(eqsuni, "CPTR", ndata, errmes);
        base::incpar(ptrst + ndata - 1, room(mmtcol, colptr.size()), name6, errmes);
        headers::getivn(eqsuni, "CPTR", colptr, room(mmtcol, colptr.size()), ptrst, nr, nc, lname, errmes);
        // There must be one pointer for each column counted from the variables, or the two parts
        // of the file do not belong together.
        base::tsteqi(nr * nc, totnum, "E 4 130", errmes);
    }
    // Takes 1-based positions and counts in 64 bits, so ptrst + totnum cannot overflow on the way
    // to an element.
    const auto ptr = [&](std::int64_t j) -> std::int32_t& { return colptr[static_cast<std::size_t>(j - 1)]; };
    // Rebuilds the end pointer that the file does not hold. It is totnz + 1, without entst,
    // because the pointers still count from 1 here: with three values and pointers 1, 3 it becomes
    // 4.
    ptr(static_cast<std::int64_t>(ptrst) + totnum) = totnz + 1;

    // ---- every row number within the rows
    for (std::int64_t i = entst; i <= static_cast<std::int64_t>(entst) + totnz - 1; ++i) {
        // i is a position in irn, so with entst = 101 a bad first entry is reported as I = 101.
        const std::int32_t r = irn[static_cast<std::size_t>(i - 1)];
        if (r < 1 || r > nequat) {
            say(std::string(nl) + " **STOP because a row is out of range.");
            say(" When I = " + digits(i) + " IRN(I) = " + digits(r));
            say(" but number of equations is " + digits(nequat) + "." + std::string(nl));
            name_the_file(eqsuni);
            stop(routine, "E--TYPE: 2", base::user_err_id, errmes);
        }
    }
    // ---- pointers that start at 1 and never decrease
    for (std::int64_t j = ptrst; j <= static_cast<std::int64_t>(ptrst) + totnum - 1; ++j) {
        // Equal neighbours are allowed and mean an empty column: 1, 3, 3, 4 with three values
        // leaves column 2 empty. As the chain ends at totnz + 1 and may not fall, this test also
        // keeps each pointer from going past the end, so no separate upper limit is needed.
        if (ptr(j) < 1 || ptr(j + 1) < ptr(j)) {
            say(" **STOP because inconsistent column pointer (COLPTR) input.");
            say(" When I = " + digits(j) + " COLPTR(I) = " + digits(ptr(j)));
            say(" but COLPTR(I+1) = " + digits(ptr(j + 1)) + "." + std::string(nl));
            name_the_file(eqsuni);
            stop(routine, "E--TYPE: 2", base::user_err_id, errmes);
        }
    }
    // ---- pointers that index a and irn directly
    if (entst > 1) {
        for (std::int64_t j = ptrst; j <= static_cast<std::int64_t>(ptrst) + totnum; ++j) ptr(j) += entst - 1;
    }
}

}  // namespace equations
