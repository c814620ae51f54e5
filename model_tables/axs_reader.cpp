// kyraxs, split_axs_loops and assign_loop_axs_files (see axs_reader.h).
#include "model_tables/axs_reader.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/record_format.h"
#include "model_tables/statement_table.h"

namespace model_tables {

namespace {

// The name of the file on a unit, for messages.
std::string file_on(int unit) {
    // A unit that cannot be inquired about or has no open file still gets a usable text: unit 12
    // gives "(unit 12)".
    files::unit_inquiry info;
    if (files::inquire_unit(unit, info) == files::io_ok && info.opened) return info.name;
    return "(unit " + std::to_string(unit) + ")";
}

// Reading the data records of the header: every record is checked for its
// exact length before a value is taken from it.
class HeaderRecords {
public:
    // Only a reference to errmes is kept, so the caller's string must outlive the reader; kyraxs
    // passes its own parameter.
    HeaderRecords(int unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}

    // Reads the next record, which must hold 4 leading characters and `size`
    // more bytes.
    void next(std::size_t size, const char* what) {
        // Each call replaces the payload of the record before, so every value wanted from a record
        // must be taken before the next call.
        const int status = files::read_record(unit_, payload_);
        if (status == files::io_end) {
            base::set_errmes(errmes_, "E-End of file reading the Auxiliary Statement file");
            base::error_stop("KYRAXS", errmes_, base::end_in_read_err_id, std::nullopt, unit_);
        } else if (status != files::io_ok) {
            base::set_errmes(errmes_, "E-Error reading the Auxiliary Statement file");
            base::error_stop("KYRAXS", errmes_, base::read_err_id, status, unit_);
        }
        // The length must match exactly because i4, l4 and text make no bounds check of their own.
        // For "BENF 1" the size is 16, so the record must hold 20 bytes: the 4 leading characters
        // and four 4-byte integers.
        if (payload_.size() != size + 4) {
            base::zv_to_out_n("t", 0, "\\\\n %% The Auxiliary Statement file ", file_on(unit_),
                              "\\\\n   is damaged: its ", what, " record holds ", std::to_string(payload_.size()),
                              " bytes, not ", std::to_string(size + 4), ".");
            base::set_errmes(errmes_, "E-Damaged Auxiliary Statement file");
            base::error_stop("KYRAXS", errmes_, base::user_err_id);
        }
        // Taking starts after the 4 leading characters, afresh for each record.
        at_ = 4;
    }
    // Takes the next four bytes in the machine's own byte order and moves on. The copy by memcpy
    // works at whatever offset the value lies.
    std::int32_t i4() {
        std::int32_t v = 0;
        std::memcpy(&v, payload_.data() + at_, 4);
        at_ += 4;
        return v;
    }
    // A logical fills four bytes in the file, and any nonzero value counts as true.
    bool l4() { return i4() != 0; }
    // The n bytes are taken as they stand, trailing blanks included.
    std::string text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(payload_.data() + at_), n);
        at_ += n;
        return s;
    }

private:
    int unit_;
    std::string& errmes_;
    std::vector<std::byte> payload_;
    std::size_t at_ = 0;
};

}  // namespace

// Fills h from the headers XSVN, BENF, GSEN and BPNF, in that order. Values are taken by position
// alone, so the order of the assignments is the layout of the file and cannot be changed by
// itself. On a wrong version or a negative count the method returns early, if the stop comes back,
// with h only partly filled.
void kyraxs(int axsun, std::int32_t rqvno, axs_header& h, std::string& errmes) {
    BRANTEL_CALLINFO("KYRAXS");
    HeaderRecords rec(axsun, errmes);

    // Layout version.
    std::string tempch(4, ' ');
    bool found = false;
    // A missing XSVN comes back in found, so that a file without a version gets its own message
    // below.
    headers::psfils(axsun, "XSVN", tempch, found, errmes);
    if (found) {
        rec.next(4, "XSVN");
        h.vnofl = rec.i4();
    }
    // Only an equal version is accepted, neither an older nor a newer one. Without XSVN, h.vnofl
    // has not been read and still holds what the caller left in it.
    if (!found || h.vnofl != rqvno) {
        if (found) {
            base::zv_to_out_n("t", 0, " [RQVNO=", std::to_string(rqvno), " but version number on AXS/JWS file is ",
                              std::to_string(h.vnofl), ".]");
        } else {
            // No version was read: say so rather than show a number.
            base::zv_to_out_n("t", 0, " [RQVNO=", std::to_string(rqvno),
                              " but the AXS/JWS file has no version number (no record XSVN).]");
        }
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %% This AXS/JWS file must have been written by a different version of "
                                    "Myrax.\\\\n   It is not compatible with the program you are running."));
        base::zv_to_out_1("t", 0, base::str("\\\\n You need to rerun the current version of Myrax first."));
        base::set_errmes(errmes, "E-Incompatible Auxiliary files");
        base::error_stop("KYRAXS", errmes, base::user_err_id);
        return;
    }

    // Counts.
    headers::posfil(axsun, "BENF", tempch, errmes);
    // The five BENF records follow one another after a single positioning, so they must be read in
    // turn and none can be left out.
    rec.next(16, "BENF 1");
    h.numcvc = rec.i4();
    h.xcvcsn = rec.i4();
    h.numbvc = rec.i4();
    h.xbvcsn = rec.i4();
    rec.next(12, "BENF 2");
    h.numig = rec.i4();
    h.tcsrig = rec.i4();
    h.tcsmvc = rec.i4();
    rec.next(4, "BENF 3");
    h.numin = rec.i4();
    rec.next(4, "BENF 4");
    h.numfm = rec.i4();
    rec.next(8, "BENF 5");
    h.topeqoccinfo = rec.i4();
    h.topvcoccinfo = rec.i4();

    headers::posfil(axsun, "GSEN", tempch, errmes);
    // 36 bytes are nine 4-byte integers, one for each pointer in the list below. A field added to
    // the list needs four more bytes here and in the file.
    rec.next(36, "GSEN");
    for (std::int32_t* v : {&h.mxjwrs, &h.mxjwis, &h.mxjwlg, &h.mxjwop, &h.mxjwin, &h.mxjwrc, &h.mxjwic, &h.mxjwns,
                            &h.mxjwstr}) {
        *v = rec.i4();
    }

    headers::posfil(axsun, "BPNF", tempch, errmes);
    // The 17 logicals take 68 bytes, as each fills four bytes in the file whatever the size of a
    // bool in memory.
    rec.next(17 * 4, "BPNF 1");
    for (bool* v : {&h.pgdods, &h.pgdoeq, &h.pgdoud, &h.skpsmd, &h.pgdsim, &h.pgdost, &h.lowmem, &h.pgdowr, &h.ndewk,
                    &h.extuf, &h.extif, &h.anyinu, &h.ucshm, &h.pcshm, &h.oldtx, &h.pgdoas, &h.allexs}) {
        *v = rec.l4();
    }
    rec.next(15 * 4, "BPNF 2");
    for (std::int32_t* v : {&h.numcs, &h.numvc, &h.numeq, &h.numfl, &h.numst, &h.numss, &h.numrd, &h.numwr, &h.numds,
                            &h.nvcstn, &h.neqstn, &h.ncsstn, &h.numas, &h.numtr, &h.numcp}) {
        *v = rec.i4();
    }
    // pgdocp is not among the logicals read above. It is only switched off here when numcp is 0,
    // and otherwise keeps the value it had on entry.
    if (h.numcp == 0) h.pgdocp = false;
    rec.next(5 * 4, "BPNF 3");
    for (std::int32_t* v : {&h.neqpg, &h.ndspg, &h.nwrpg, &h.tnumce, &h.neqstp}) *v = rec.i4();
    rec.next(axs_inffil_length, "BPNF 4");
    h.inffil = rec.text(axs_inffil_length);
    rec.next(axs_datexs_length, "BPNF 5");
    h.datexs = rec.text(axs_datexs_length);

    // Every count sizes a table or says how many entries the table file
    // holds: a negative one comes only from a damaged file.
    const std::pair<const char*, std::int32_t> counts[] = {
        {"numcvc", h.numcvc}, {"xcvcsn", h.xcvcsn}, {"numbvc", h.numbvc}, {"xbvcsn", h.xbvcsn},
        {"numig", h.numig},   {"tcsrig", h.tcsrig}, {"tcsmvc", h.tcsmvc}, {"numin", h.numin},
        {"numfm", h.numfm},   {"topeqoccinfo", h.topeqoccinfo}, {"topvcoccinfo", h.topvcoccinfo},
        {"mxjwrs", h.mxjwrs}, {"mxjwis", h.mxjwis}, {"mxjwlg", h.mxjwlg}, {"mxjwop", h.mxjwop},
        {"mxjwin", h.mxjwin}, {"mxjwrc", h.mxjwrc}, {"mxjwic", h.mxjwic}, {"mxjwns", h.mxjwns},
        {"mxjwstr", h.mxjwstr}, {"numcs", h.numcs}, {"numvc", h.numvc},   {"numeq", h.numeq},
        {"numfl", h.numfl},   {"numst", h.numst},   {"numss", h.numss},   {"numrd", h.numrd},
        {"numwr", h.numwr},   {"numds", h.numds},   {"nvcstn", h.nvcstn}, {"neqstn", h.neqstn},
        {"ncsstn", h.ncsstn}, {"numas", h.numas},   {"numtr", h.numtr},   {"numcp", h.numcp},
        {"neqpg", h.neqpg},   {"ndspg", h.ndspg},   {"nwrpg", h.nwrpg},   {"tnumce", h.tnumce},
        {"neqstp", h.neqstp}};
    // Zero is a valid count. The first negative one ends the loop, so a file with several bad
    // counts is reported for one of them only.
    for (const auto& [what, value] : counts) {
        if (value < 0) {
            axs_damaged(axsun, "KYRAXS", std::string("its count ") + what + " is " + std::to_string(value) + ".",
                        errmes);
            return;
        }
    }

    // Counts of the model's own statements, before the Command file adds any.
    h.numdso = h.numds;
    h.numwro = h.numwr;
    h.numaso = h.numas;
    h.numigo = h.numig;
    h.numflo = h.numfl;
    h.numtro = h.numtr;
    h.naspg = h.numas;
    // These three copies hold the flags as read, so a later change of pgdods, pgdowr or pgdoas
    // does not alter them.
    h.dodso = h.pgdods;
    h.dowro = h.pgdowr;
    h.doaso = h.pgdoas;
}

// The detail is printed straight after "is damaged: " and nothing is added behind it, so callers
// supply the closing full stop, as in "its count numcs is -3.". The stop can return to the caller,
// which is why the callers here return right after this call.
void axs_damaged(int axsun, std::string_view routine, std::string_view detail, std::string& errmes) {
    base::zv_to_out_n("t", 0, "\\\\n %% The Auxiliary Statement file ", file_on(axsun), "\\\\n   is damaged: ",
                      std::string(detail));
    base::set_errmes(errmes, "E-Damaged Auxiliary Statement file");
    base::error_stop(routine, errmes, base::user_err_id);
}

// This list decides which counts check_axs_counts compares with the size of the table file. The
// test for negative counts in kyraxs has a longer list of its own, so a new count that sizes a
// table belongs in both.
std::vector<axs_count> axs_sizing_counts(const axs_header& h) {
    // The stack maximum mxjwns and the program counts of BPNF record 3 and
    // numas size nothing.
    return {{"numcvc", h.numcvc},   {"xcvcsn", h.xcvcsn},
            {"numbvc", h.numbvc},   {"xbvcsn", h.xbvcsn},
            {"numig", h.numig},     {"tcsrig", h.tcsrig},
            {"tcsmvc", h.tcsmvc},   {"numin", h.numin},
            {"numfm", h.numfm},     {"topeqoccinfo", h.topeqoccinfo},
            {"topvcoccinfo", h.topvcoccinfo},
            {"mxjwrs", h.mxjwrs},   {"mxjwis", h.mxjwis},
            {"mxjwlg", h.mxjwlg},   {"mxjwop", h.mxjwop},
            {"mxjwin", h.mxjwin},   {"mxjwrc", h.mxjwrc},
            {"mxjwic", h.mxjwic},   {"mxjwstr", h.mxjwstr},
            {"numcs", h.numcs},     {"numvc", h.numvc},
            {"numeq", h.numeq},     {"numfl", h.numfl},
            {"numst", h.numst},     {"numss", h.numss},
            {"numrd", h.numrd},     {"numwr", h.numwr},
            {"numds", h.numds},     {"nvcstn", h.nvcstn},
            {"neqstn", h.neqstn},   {"ncsstn", h.ncsstn},
            {"numtr", h.numtr},     {"numcp", h.numcp}};
}

// Keeps a damaged count from being used as a table size. With a table file of 5000 bytes a count
// of 5000 passes and 5001 is reported with the file's size; -1 is reported without it. Checking
// ends at the first bad count.
void check_axs_counts(int axsun, const axs_header& h, std::int64_t axt_bytes, std::string_view routine,
                      std::string& errmes) {
    for (const axs_count& c : axs_sizing_counts(h)) {
        if (c.value >= 0 && c.value <= axt_bytes) continue;
        std::string detail = std::string("its count ") + c.name + " is " + std::to_string(c.value);
        detail += c.value < 0 ? std::string(".")
                              : ",\\\\n   more than the " + std::to_string(axt_bytes) +
                                    " bytes of the Auxiliary Table file.";
        axs_damaged(axsun, routine, detail, errmes);
        return;
    }
}

namespace {

// One temporary copy: a fresh exclusive file, open for writing as a stream.
int open_copy(std::string& errmes) {
    // The unit is returned open. split_axs_loops enters it in unit_list, and finds it there again
    // when it closes the copies.
    int unit = 0;
    files::zvunit("new", unit, errmes);
    std::string name;
    headers::zvlahtmn("taxs", name, errmes);
    files::open_request rq;
    rq.name = name;
    rq.status = files::open_status::old_file;  // created empty, and ours alone, by zvlahtmn
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    rq.action = files::open_action::readwrite;
    if (files::open_unit(unit, rq) != files::io_ok) {
        base::zv_to_out_n("t", 0, "\\\\n %% Unable to open the temporary copy ", name, "\\\\n   ",
                          files::last_io_message());
        base::set_errmes(errmes, "E-Unable to open essential file " + name);
        base::error_stop("SPLIT_AXS_LOOPS", errmes, base::user_err_id);
    }
    // Known to the end of the run from now on, so that a stop deletes it.
    files::add_file_handle(unit, "AXS split", "delete", name);
    return unit;
}

// Writes bare bytes with no record marks; the caller writes the length before and after each
// record itself.
void write_bytes(int unit, const void* data, std::size_t n, std::string& errmes) {
    const int status =
        files::write_stream(unit, std::span<const std::byte>(static_cast<const std::byte*>(data), n));
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Bad Write of axs copy");
        base::error_stop("SPLIT_AXS_LOOPS", errmes, base::write_err_id, status, unit);
    }
}

}  // namespace

// Copies the file record by record to the copy of the innermost open loop. For the records A, loop
// begin, B, loop end, C, the first copy receives A, the begin and C, and the second receives the
// begin, B and the end. The errmes is local, so failures reach the outside only through
// error_stop.
void split_axs_loops(int axsun, std::string_view axsfile) {
    std::string errmes;
    // A list from an earlier split is given up first; a fresh one is made.
    if (axs_splitting.unit_list.list_size >= 0) base::list_int_destroy(axs_splitting.unit_list);
    axs_splitting.unit_list = base::create_list_int(20, "unit_list");
    // The stack holds the copies of the loops now open, with the copy outside all loops at the
    // bottom. Between records, current is its top.
    base::list_int unit_stack = base::create_list_int(20, "unit_stack");
    // Trailing blanks are dropped. For a name of blanks only, find_last_not_of gives npos, and
    // adding 1 wraps to 0, which leaves an empty name.
    const std::string name(axsfile.substr(0, axsfile.find_last_not_of(' ') + 1));

    // Open the AXS file and the copy of the statements outside all loops.
    int acrecl = 0;
    bool ok = false;
    // Stream access shows the length marks around each record, which the loop below checks and
    // copies as plain bytes.
    files::opseq(axsun, name, "old", "stream", 0, acrecl, ok, errmes);
    if (!ok) {
        base::set_errmes(errmes, "E-Unable to open essential file " + name);
        base::error_stop("SPLIT_AXS_LOOPS", errmes, base::user_err_id);
        return;
    }
    int current = open_copy(errmes);
    base::list_int_append(axs_splitting.unit_list, current);
    base::list_int_append(unit_stack, current);

    // A damaged file: report it with the record's place and stop.
    std::int64_t record_start = 0;
    // record_start is captured by reference, so the message gives the place of the record being
    // read at the time of the call.
    auto damaged = [&](const std::string& why) {
        base::zv_to_out_n("t", 0, "\\\\n %% The Auxiliary Statement file ", name, "\\\\n   is damaged: the record at byte ",
                          std::to_string(record_start), " ", why, ".");
        base::set_errmes(errmes, "E-Damaged Auxiliary Statement file");
        base::error_stop("SPLIT_AXS_LOOPS", errmes, base::user_err_id);
    };
    auto read_exact = [&](void* out, std::size_t n, bool end_allowed) -> bool {
        const int status = files::read_stream(axsun, std::span<std::byte>(static_cast<std::byte*>(out), n));
        if (status == files::io_end) {
            if (end_allowed) return false;
            damaged("ends before its end");
        } else if (status != files::io_ok) {
            base::set_errmes(errmes, "Bad Read in axs file");
            base::error_stop("SPLIT_AXS_LOOPS", errmes, base::read_err_id, status, axsun);
        }
        return true;
    };

    // The buffer is taken once and reused for every record; its size is also the longest record
    // accepted.
    std::vector<std::byte> buffer(axs_copy_buffer_bytes);
    while (true) {
        files::stream_position(axsun, record_start);
        std::int32_t n = 0;
        // The end of the file is allowed only between records.
        std::int64_t before = record_start;
        files::unit_inquiry info;
        files::inquire_unit(axsun, info);
        // The end is recognised from the file's size before a length is read, so an end met
        // further down means a record cut short.
        if (info.size >= 0 && before >= info.size) break;
        if (!read_exact(&n, 4, false)) break;
        // This test must come before the read, since n bytes go straight into the buffer. A length
        // of 0 is accepted and gives a record of two marks alone.
        if (n < 0 || n > axs_copy_buffer_bytes) {
            damaged("has the length " + std::to_string(n) + ", outside 0 to " + std::to_string(axs_copy_buffer_bytes));
        }
        read_exact(buffer.data(), static_cast<std::size_t>(n), false);
        std::int32_t trailing = 0;
        read_exact(&trailing, 4, false);
        // A record carries its length at both ends. Lengths of 11 and 12, say, mean that the
        // record's bounds cannot be relied on, nor the start of the next one.
        if (trailing != n) {
            damaged("has the lengths " + std::to_string(n) + " and " + std::to_string(trailing));
        }
        write_bytes(current, &n, 4, errmes);
        write_bytes(current, buffer.data(), static_cast<std::size_t>(n), errmes);
        write_bytes(current, &n, 4, errmes);

        // A loop statement: tag (4), action (2), statement number (4), letter (1).
        if (n == 11) {
            // Counting from 0, the action is in bytes 4 and 5, the statement number in bytes 6 to
            // 9 and the letter in byte 10. An 11-byte record with another action or letter is
            // copied but changes nothing else.
            const char* p = reinterpret_cast<const char*>(buffer.data());
            const bool loop = p[4] == 'l' && p[5] == 'p';
            if (loop && p[10] == 'b') {
                // The begin record has already gone to the enclosing copy. Writing it again here
                // makes each loop's copy start with its own loop statement.
                current = open_copy(errmes);
                write_bytes(current, &n, 4, errmes);
                write_bytes(current, buffer.data(), 11, errmes);
                write_bytes(current, &n, 4, errmes);
                // Copies enter the list in the order in which their loops begin, nested loops
                // included; assign_loop_axs_files counts on this order.
                base::list_int_append(axs_splitting.unit_list, current);
                base::list_int_append(unit_stack, current);
            } else if (loop && p[10] == 'e') {
                // A size of 1 means that only the copy outside all loops is left, and that one
                // must stay as the bottom of the stack.
                if (base::list_int_size(unit_stack) <= 1) damaged("ends a loop that no record began");
                // The end record was written before this step and so closes the loop's own copy;
                // the next record goes to the enclosing one.
                base::list_int_pop(unit_stack);
                current = base::list_int_top(unit_stack);
            }
        }
    }
    if (base::list_int_size(unit_stack) != 1) damaged("at the end of the file leaves a loop open");

    // The copy outside all loops is not kept; the loop copies are reopened as
    // unformatted sequential files and stay open, marked as temporary copies.
    for (int i = 1; i <= base::list_int_size(axs_splitting.unit_list); ++i) {
        int unit = base::list_int_get(axs_splitting.unit_list, i);
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        // The name is taken while the unit is still open, because the reopening below needs it
        // after the close.
        const std::string copy = info.name;
        // The first copy goes entirely: the file, its handle and its unit number. Its place in the
        // list is filled again after the loop.
        if (i == 1) {
            files::clfile(unit, "delete", errmes);
            files::delete_file_handle(unit);
            files::zvunit("end", unit, errmes);
            continue;
        }
        // The file must survive this close, as it is opened again at once on the same unit in the
        // other form.
        files::clfile(unit, "keep", errmes);
        files::opseq(unit, copy, "old", "unformatted", 0, acrecl, ok, errmes);
        if (!ok) {
            base::set_errmes(errmes, "E-Unable to open essential file " + copy);
            base::error_stop("SPLIT_AXS_LOOPS", errmes, base::user_err_id);
            return;
        }
        std::string desc;
        files::zvuni2("tempcopy", unit, desc, errmes);
        files::add_file_handle(unit, "AXS split", "delete", copy);
    }
    // Place 1 now stands for the whole AXS file, so its reader also meets the statements inside
    // loops. The list records just the unit number, and the unit itself is closed on the next
    // line.
    base::list_int_set(axs_splitting.unit_list, axsun, 1);
    files::clfile(axsun, "keep", errmes);
    files::delete_file_handle(axsun);
    // Only the working stack is given up; unit_list stays in axs_splitting for
    // assign_loop_axs_files.
    base::list_int_destroy(unit_stack);
}

// Repeats the nesting of split_axs_loops over the loop table, so the split must have been done
// first and the table must list the loops in file order. With the units 10, 21 and 22 in the list,
// the entries begin, begin, end, end receive 21, 22, 21 and 10.
void assign_loop_axs_files(int numloop) {
    std::string errmes;
    base::list_int unit_stack = base::create_list_int(20, "unit_stack");
    int i = 1;
    int current = base::list_int_get(axs_splitting.unit_list, 1);
    base::list_int_append(unit_stack, current);
    for (int k = 1; k <= numloop; ++k) {
        tploopig& loop = fhkycom1.loopigarray(k);
        if (loop.beginendtype == lpigbegin) {
            ++i;
            // Each begin entry uses up one more copy, so running past the list means that the
            // table has more loops than the split found.
            if (i > base::list_int_size(axs_splitting.unit_list)) {
                base::set_errmes(errmes, "E-Stack not done");
                base::error_stop("ASSIGN_LOOP_AXS_FILES", errmes, base::prog_err_id);
                return;
            }
            current = base::list_int_get(axs_splitting.unit_list, i);
            base::list_int_append(unit_stack, current);
        } else if (loop.beginendtype == lpigend) {
            if (base::list_int_size(unit_stack) <= 1) {
                base::set_errmes(errmes, "E-Stack not done");
                base::error_stop("ASSIGN_LOOP_AXS_FILES", errmes, base::prog_err_id);
                return;
            }
            base::list_int_pop(unit_stack);
            current = base::list_int_top(unit_stack);
        }
        // This comes after the push or pop: a begin entry names its own loop's copy, while an end
        // entry names the enclosing copy, where reading goes on after the loop.
        loop.switch_axsun = current;
    }
    // A begin entry without its end leaves more than the bottom unit on the stack.
    if (base::list_int_size(unit_stack) != 1) {
        base::set_errmes(errmes, "E-Stack not done");
        base::error_stop("ASSIGN_LOOP_AXS_FILES", errmes, base::prog_err_id);
    }
    base::list_int_destroy(unit_stack);
}

// Puts every member back to its default by assignment; no unit is closed and no copy deleted by
// this step itself.
void reset_axs_splitting() { axs_splitting = axs_splitting_module{}; }

}  // namespace model_tables
