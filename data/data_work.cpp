// kywdwk, wrvda and rdvda: the blocks of the Data Work file (layout in
// data_work.h). kywdwk runs at the end of every pass but the last of a
// midpoint or Gragg calculation; rdvda serves the update of each coefficient
// in the next pass (kyuda2).
#include "data/data_work.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/components.h"
#include "files/unit_runtime.h"
#include "memory/argument_sets.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/statement_table.h"

namespace data {

namespace {

static_assert(std::endian::native == std::endian::little, "the Data Work file is written little-endian");

constexpr std::size_t head_bytes = 16;       // R and N
constexpr std::size_t data_head_bytes = 20;  // remaining records, count here, first position
constexpr int record_head_values = 20;       // values a record gives up for its head

using base::say;

// Stops the run under routine with message, which also goes into errmes.
[[noreturn]] void fail(std::string_view routine, std::string_view message_in, int kind, std::string& errmes) {
    const std::string message(message_in);
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{4, message};
}

[[noreturn]] void io_fail(std::string_view routine, int kind, int status, int unit, std::string& errmes) {
    const std::string message = kind == base::write_err_id ? "E-Error writing the Data Work file"
                                                           : "E-Error reading the Data Work file";
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind, status, unit);
    throw base::RunEnd{4, message};
}

// Values per data record: "mmrdr" less the head.
std::int64_t values_per_record(std::string& errmes) {
    int mmrdr = 0;
    base::zvbnf1("mmrdr", mmrdr, errmes);
    return mmrdr - record_head_values;
}

// Records of a block of n values.
std::int64_t block_records(std::int64_t n, std::int64_t maxwrt) { return (n - 1) / maxwrt + 2; }

// The argument rules that wrvda and rdvda share: exactly one vector chosen,
// whose given size is the count and which holds that many values.
void check_choice(std::string_view routine, std::int64_t total, bool single, std::int64_t singlesize,
                  std::size_t singleheld, bool dbl, std::int64_t doublesize, std::size_t doubleheld,
                  std::string& errmes) {
    if (single == dbl) fail(routine, "E-Error specifying logicals", base::prog_err_id, errmes);
    if (single && (singlesize != total || total < 0 || static_cast<std::size_t>(total) > singleheld)) {
        fail(routine, "E-Size error, single case", base::prog_err_id, errmes);
    }
    if (dbl && (doublesize != total || total < 0 || static_cast<std::size_t>(total) > doubleheld)) {
        fail(routine, "E-Size error, double case", base::prog_err_id, errmes);
    }
}

template <class T>
void put(std::byte* record, std::size_t at, T value) {
    std::memcpy(record + at, &value, sizeof(T));
}
template <class T>
T get(std::span<const std::byte> record, std::size_t at) {
    T value;
    std::memcpy(&value, record.data() + at, sizeof(T));
    return value;
}

// The name of the file on unit, for the report of a damaged block.
std::string file_name_of(int unit) {
    files::unit_inquiry info;
    if (files::inquire_unit(unit, info) == files::io_ok && info.opened && info.named) {
        return std::string(base::trim_right(info.name));
    }
    return "on unit " + std::to_string(unit);
}

// A block that does not match what the reader expects: the file is named,
// then the run stops with the check that failed.
[[noreturn]] void damaged(int unit, std::int64_t dirst, std::string_view message, std::string& errmes) {
    say("\\\\n The Data Work file \"" + file_name_of(unit) + "\" does not hold the expected block at record " +
        std::to_string(dirst) + ".");
    fail("RDVDA", message, base::user_err_id, errmes);
}

// Reads record rec; a record beyond the end of the file means the block is cut.
void read_record(int unit, std::int64_t dirst, std::int64_t rec, std::vector<std::byte>& record,
                 std::string& errmes) {
    const int status = files::read_direct(unit, rec, record);
    if (status == files::io_end) damaged(unit, dirst, "E-The Data Work file ends inside a block", errmes);
    if (status != files::io_ok) io_fail("RDVDA", base::read_err_id, status, unit, errmes);
}

// The record length of the direct-access file on unit; 0 when there is none.
std::int64_t record_length(int unit) {
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    return info.opened && info.access == files::access_kind::direct ? info.recl : 0;
}

// The records of a block are written this many at a time, in one transfer
// each, from a buffer kept from block to block.
constexpr std::int64_t records_per_write = 256;

template <class T>
void write_block(int outunit, std::int64_t dirst, std::int64_t n, std::span<const T> values, std::string& errmes) {
    const std::int64_t maxwrt = values_per_record(errmes);
    const std::int64_t nrec = block_records(n, maxwrt);

    std::vector<std::byte> record(head_bytes);
    put<std::int64_t>(record.data(), 0, nrec);
    put<std::int64_t>(record.data(), 8, n);
    int status = files::write_direct(outunit, dirst, record);
    if (status != files::io_ok) io_fail("WRVDA", base::write_err_id, status, outunit, errmes);

    // Data records: the first always, even for no values. Each is its head
    // and its values, padded with zero bytes to the record length; where a
    // full record fits that length they go out in runs, and otherwise one by
    // one, which reports what is wrong.
    const std::int64_t recl = record_length(outunit);
    const std::int64_t longest =
        static_cast<std::int64_t>(data_head_bytes) + maxwrt * static_cast<std::int64_t>(sizeof(T));
    const bool in_runs = recl > 0 && longest <= recl;
    static std::vector<std::byte> run;
    if (in_runs) run.resize(static_cast<std::size_t>(records_per_write * recl));
    std::int64_t run_first = dirst + 1, run_count = 0;
    const auto write_run = [&] {
        if (run_count == 0) return;
        const auto bytes = static_cast<std::size_t>(run_count * recl);
        status = files::write_direct_records(outunit, run_first, std::span<const std::byte>(run).first(bytes));
        if (status != files::io_ok) io_fail("WRVDA", base::write_err_id, status, outunit, errmes);
        run_first += run_count;
        run_count = 0;
    };
    std::int64_t left = n, done = 0, k = nrec;
    do {
        --k;
        const std::int64_t numhere = std::min(left, maxwrt);
        const std::size_t used = data_head_bytes + static_cast<std::size_t>(numhere) * sizeof(T);
        std::byte* at = nullptr;
        if (in_runs) {
            if (run_count == records_per_write) write_run();
            at = run.data() + run_count * recl;
            std::memset(at + used, 0, static_cast<std::size_t>(recl) - used);
        } else {
            record.assign(used, std::byte{0});
            at = record.data();
        }
        put<std::int64_t>(at, 0, k);
        put<std::int32_t>(at, 8, static_cast<std::int32_t>(numhere));
        put<std::int64_t>(at, 12, done + 1);
        if (numhere > 0) {
            std::memcpy(at + data_head_bytes, values.data() + done, static_cast<std::size_t>(numhere) * sizeof(T));
        }
        if (in_runs) {
            ++run_count;
        } else {
            status = files::write_direct(outunit, dirst + (nrec - k), record);
            if (status != files::io_ok) io_fail("WRVDA", base::write_err_id, status, outunit, errmes);
        }
        left -= numhere;
        done += numhere;
    } while (left > 0);
    write_run();
    if (k != 1) fail("WRVDA", "E-Expect KREC=1", base::prog_err_id, errmes);
    // What the stream still holds of the block goes to the system now, so
    // that a write it refuses (a full disk) is reported as this write's
    // failure, not as a failure of whatever transfer comes next.
    status = files::flush_unit(outunit);
    if (status != files::io_ok) io_fail("WRVDA", base::write_err_id, status, outunit, errmes);
}

// The records of a block are read this many at a time, in one transfer each,
// into a buffer kept from block to block.
constexpr std::int64_t records_per_read = 256;

template <class T>
void read_block(int readunit, std::int64_t dirst, std::int64_t n, std::span<T> values, std::string& errmes) {
    const std::int64_t maxwrt = values_per_record(errmes);

    // The records a sound block of n values has are read in runs; a record
    // past them, or one the runs could not give (the file ends or is cut
    // there), is read on its own, which reports what stands there.
    const std::int64_t recl = record_length(readunit);
    const std::int64_t sound_last = dirst + block_records(n, maxwrt) - 1;
    static std::vector<std::byte> run;
    std::int64_t run_first = 0, run_count = 0;
    std::vector<std::byte> record;
    const auto record_at = [&](std::int64_t rec) -> std::span<const std::byte> {
        if (recl > 0 && rec <= sound_last) {
            if (rec < run_first || rec >= run_first + run_count) {
                run.resize(static_cast<std::size_t>(std::min(sound_last - rec + 1, records_per_read) * recl));
                const int status = files::read_direct_records(readunit, rec, run, run_count);
                if (status != files::io_ok) io_fail("RDVDA", base::read_err_id, status, readunit, errmes);
                run_first = rec;
            }
            if (rec < run_first + run_count) {
                return std::span<const std::byte>(run).subspan(static_cast<std::size_t>((rec - run_first) * recl),
                                                               static_cast<std::size_t>(recl));
            }
        }
        read_record(readunit, dirst, rec, record, errmes);
        return record;
    };

    // ---- the head: the block's record count and size
    const std::span<const std::byte> head = record_at(dirst);
    if (head.size() < head_bytes) damaged(readunit, dirst, "E-Data Work record too short", errmes);
    std::int64_t krec = get<std::int64_t>(head, 0);
    const std::int64_t total = get<std::int64_t>(head, 8);
    if (total != n) {
        say("TotalNumHere=" + std::to_string(total) + ", TotalSizeVectorToRead=" + std::to_string(n));
        damaged(readunit, dirst, "E-Expect TotalNumHere=TotalSizeVectorToRead", errmes);
    }

    // ---- the data records, each placed by the first position it carries
    std::int64_t left = n;
    for (std::int64_t rec = dirst + 1;; ++rec) {
        const std::span<const std::byte> data = record_at(rec);
        if (data.size() < data_head_bytes) damaged(readunit, dirst, "E-Data Work record too short", errmes);
        const std::int64_t remaining = get<std::int64_t>(data, 0);
        const std::int64_t numhere = get<std::int32_t>(data, 8);
        const std::int64_t start = get<std::int64_t>(data, 12);
        // A count the record cannot hold, or a first position before the
        // vector, would move values from outside the record or to outside
        // the vector.
        if (numhere < 0 || numhere > maxwrt || start < 1 ||
            data_head_bytes + static_cast<std::size_t>(numhere) * sizeof(T) > data.size()) {
            damaged(readunit, dirst, "E-Bad count or position on the Data Work file", errmes);
        }
        const std::int64_t last = std::min(start - 1 + numhere, n);
        if (last >= start) {
            std::memcpy(values.data() + (start - 1), data.data() + data_head_bytes,
                        static_cast<std::size_t>(last - start + 1) * sizeof(T));
        }
        if (remaining != krec - 1) damaged(readunit, dirst, "E-Expect KREC to decrease by 1", errmes);
        if (start + numhere - 1 > n) damaged(readunit, dirst, "E-Too many numbers on the file", errmes);
        krec = remaining;
        left -= numhere;
        if (left == 0) {
            if (krec != 1) damaged(readunit, dirst, "E-Expect KREC=1 at the end", errmes);
            return;
        }
        if (left < 0) damaged(readunit, dirst, "E-Expect NumLeft>=0", errmes);
    }
}

}  // namespace

void kywdwk(int dwkun, bool pcshm, int /*mmrdr*/, std::string& errmes) {
    BRANTEL_CALLINFO("KYWDWK");
    if (memory::jwinc1.echo1) {
        say(pcshm ? "\\\\n (Writing the Data Work file.)" : "\\\\n (Storing coefficient values for update at next step.)");
    }
    if (!pcshm) fail("KYWDWK", "E-Expect PCSHM to be true", base::prog_err_id, errmes);
    // The updates read 4-byte blocks (kyuda2), and a block does not record its
    // width: 8-byte blocks would be misread, so none are written.
    if (base::kybas1.usedoublec) {
        fail("KYWDWK", "E-Data Work blocks of 8-byte coefficient values are not supported", base::prog_err_id,
             errmes);
    }

    const auto& cs = model_tables::cs;
    for (std::int32_t j = 1; j <= cs.numcs; ++j) {
        if (cs.dwkpos(j) < 1) continue;
        if (cs.csow(j)) fail("KYWDWK", "E-Expect CSOW false", base::prog_err_id, errmes);

        const flat_storage storage = coefficient_storage(j, errmes);
        std::int64_t n = 0;
        model_tables::kycvsizi8("cs", j, n, errmes);
        if (storage.pointerdim > 11) {
            fail("KYWDWK", "E-Not implemented for PointerDim > 11", base::prog_err_id, errmes);
        }

        // The vector's own size goes with it, so that storage of another size
        // than the coefficient's is refused rather than read past its end.
        const std::span<const float> values(storage.r.first, static_cast<std::size_t>(storage.r.size()));
        const std::array<double, 1> dummy{};
        wrvda(dwkun, cs.dwkpos(j), n, true, storage.r.size(), values, false, 1, dummy, errmes);
    }
}

void wrvda(int outunit, std::int64_t dirst, std::int64_t totalsizevectortowrite, bool writesinglevector,
           std::int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, std::span<const double> doublevector, std::string& errmes) {
    BRANTEL_CALLINFO("WRVDA");
    check_choice("WRVDA", totalsizevectortowrite, writesinglevector, totalsizesinglevector, singlevector.size(),
                 writedoublevector, totalsizedoublevector, doublevector.size(), errmes);
    if (writesinglevector) {
        write_block(outunit, dirst, totalsizevectortowrite, singlevector, errmes);
    } else {
        write_block(outunit, dirst, totalsizevectortowrite, doublevector, errmes);
    }
}

void rdvda(int readunit, std::int64_t dirst, std::int64_t totalsizevectortoread, bool readsinglevector,
           std::int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, std::span<double> doublevector, std::string& errmes) {
    BRANTEL_CALLINFO("RDVDA");
    check_choice("RDVDA", totalsizevectortoread, readsinglevector, totalsizesinglevector, singlevector.size(),
                 readdoublevector, totalsizedoublevector, doublevector.size(), errmes);
    if (readsinglevector) {
        read_block(readunit, dirst, totalsizevectortoread, singlevector, errmes);
    } else {
        read_block(readunit, dirst, totalsizevectortoread, doublevector, errmes);
    }
}

}  // namespace data
