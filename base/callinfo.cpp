// The call-information stack, its profiler and its reports.
#include "base/callinfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/dicts.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/lists.h"
#include "base/output.h"
#include "base/sorting.h"
#include "base/supplier.h"
#include "base/termination.h"
#include "platform/interrupts.h"
#include "platform/write_all.h"

namespace base {

namespace {

// The name is copied at full width for printing, while addr is only compared, so two routines with
// the same text still count as different entries.
struct stack_entry {
    std::array<char, callinfo_name_length> name;  // blank-padded or cut
    const CallName* addr;                         // identity of the pushed object
};

// The record cinfo. The stack is reserved once at its capacity, so a push
// with timing off never allocates.
std::array<char, callinfo_name_length> blank_name() {
    // Blanks stand for "no name": callinfo_push tests just the first character of unwound_from to
    // see whether one is recorded.
    std::array<char, callinfo_name_length> name;
    name.fill(' ');
    return name;
}

// Stack holds an entry for each push, but timestack and ex_timestack grow only for timed routines,
// so they can be shorter and must be pushed and popped as a pair. Routine ids start at 1 and are
// also positions in id_to_name_list. An accum_info key is {callee id, caller id}; its value is
// {calls, exclusive ms, inclusive ms, largest exclusive ms of one call}.
struct callinfo {
    dict_str_int routine_id_dict;
    list_str id_to_name_list;
    std::vector<stack_entry> stack;
    dict_ivec_ivec accum_info;
    list_int timestack;
    list_int ex_timestack;
    bool trace = false;
    int tr_mx_depth = 55;
    float time_limit = 0.05f;
    int info_limit = 0;
    bool containers_made = false;
    // The innermost routine that the last exception unwound, and whether an
    // exception is unwinding now (until the next routine is entered).
    std::array<char, callinfo_name_length> unwound_from = blank_name();
    bool unwinding = false;
    // The overflow is reported once; the report's own routines push too.
    bool overflow_reported = false;
};

callinfo& cinfo() {
    static callinfo record = [] {
        callinfo c;
        // The extra slot takes the entry that overflows the capacity, so that push does not move
        // the stack while the error is being reported.
        c.stack.reserve(callinfo_capacity + 1);
        return c;
    }();
    return record;
}

std::function<double()>& cpu_clock() {
    static std::function<double()> clock;
    return clock;
}

// CPU time in whole milliseconds, rounded to nearest.
std::int32_t now_ms() {
    // An installed clock takes precedence over the process clock. A reading of 1.2346 seconds
    // gives 1235.
    double seconds = 0.0;
    if (cpu_clock()) {
        seconds = cpu_clock()();
    } else {
        std::string errmes(70, ' ');
        zvcpud(seconds, errmes);
    }
    return static_cast<std::int32_t>(std::lround(seconds * 1000.0));
}

// Repeated calls do nothing until destroy_callinfo clears containers_made, so a timed push can
// call this without knowing whether init_callinfo ran.
void make_containers(callinfo& c) {
    if (c.containers_made) {
        return;
    }
    c.routine_id_dict = create_dict_str_int(50, "routine_to_id");
    c.id_to_name_list = create_list_str(50, "id_to_name");
    c.accum_info = create_dict_ivec_ivec(2, 4, 50, "routine_to_id");
    c.timestack = create_list_int(50, "timestack");
    c.ex_timestack = create_list_int(50, "ex_timestack");
    c.containers_made = true;
}

std::string entry_text(const stack_entry& e) { return std::string(e.name.data(), e.name.size()); }

// Trimmed name at stack position pos (1-based).
str trimmed_at(const callinfo& c, int pos) {
    return str(trim_right(entry_text(c.stack[static_cast<std::size_t>(pos - 1)])));
}

// The first registered name below position depth, or 0 when there is none.
std::int32_t find_caller(const callinfo& c, int depth) {
    // The search starts just under the routine itself and passes over names that were never timed:
    // with timed A, untimed B and then C on the stack, the caller of C is A. Push passes the size
    // including the new entry and pop the size before its removal, so both start from the same
    // position and find the caller in the same way.
    for (int pos = depth - 1; pos >= 1; --pos) {
        const str name = trimmed_at(c, pos);
        if (dict_str_int_haskey(c.routine_id_dict, name)) {
            return dict_str_int_get(c.routine_id_dict, name);
        }
    }
    return 0;
}

// Three decimals in a field of `width`, without the field's blanks.
std::string seconds_text(double seconds, int width) {
    // The width only builds the format, for example F13.3 for 13; the leading blanks it produces
    // are then cut off.
    const std::string field = format_real(seconds, std::string("F").append(std::to_string(width)).append(".3"));
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : std::string(trim_right(field.substr(first)));
}

std::string right_aligned(std::string_view text, std::size_t width) {
    return text.size() >= width ? std::string(text) : std::string(width - text.size(), ' ') + std::string(text);
}

// A trace line: a failure to write it is recorded for the end of the run,
// since a routine's exit cannot stop the run.
void write_stdout_line(const std::string& line) { write_terminal_text(line); }

// Writes text as the whole content of the file `name` (created or emptied);
// whether it all reached the file.
bool write_whole_file(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = platform::write_all(fd, text.data(), text.size()) == 0;
    // The close comes first in the test so that the descriptor is released even after a failed
    // write. A failing close also counts as failure, since the system may report a write error
    // only then.
    return ::close(fd) == 0 && written;
}

// An empty stack is shown as a blank last push, which is how a pop without any push appears in the
// report.
void report_mismatch(const callinfo& c, const CallName& name) {
    const std::string top = c.stack.empty() ? std::string(callinfo_name_length, ' ') : entry_text(c.stack.back());
    zv_to_out_n("t", 0, std::string(60, '*') + "\\\\n",
                "ERROR:Something went wrong with the callinfo counting:\\\\n",
                "Last Push From: " + top + "\\\\n Pop From : " + std::string(name.text) + "\\\\nABORT NOW\\\\n",
                std::string(60, '*') + "\\\\n");
    print_callstack();
    zv_to_out_n("t", 0, " Please contact ", std::string(support_email), " for help with this error");
}

}  // namespace

// When "--trace" is given more than once, each valid word overwrites the level of the one before,
// so the last one counts. Without it the limit stays 0 and routines of the default level 1 are not
// timed.
void init_callinfo(float time_limit, int mx_dep, std::span<const std::string> args) {
    callinfo& c = cinfo();
    make_containers(c);
    c.trace = false;
    c.info_limit = 0;
    c.stack.clear();
    c.time_limit = time_limit;
    c.tr_mx_depth = mx_dep;

    for (const std::string& arg : args) {
        // Only the first seven characters are compared, so a longer word such as "--traces" also
        // gets here and ends in the error about the missing "=".
        if (arg.substr(0, 7) != "--trace") {
            continue;
        }
        c.trace = true;
        if (arg.size() < 8 || arg[7] != '=') {
            error_stop("INIT_CALLINFO", "E-cmd has to be --trace=info_level", user_err_id);
            return;
        }
        // The level is read from the first eight characters after "=", blanks
        // ignored; an empty field reads as 0.
        std::string field;
        // For "--trace=" the start position equals the length, which substr accepts and answers
        // with an empty text. "--trace= 2" gives the field "2".
        for (char ch : std::string_view(arg).substr(8, 8)) {
            if (ch != ' ') {
                field += ch;
            }
        }
        const std::size_t first_digit = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
        // A sign needs at least one digit after it: "+3" passes, while "-" alone has size 1, not
        // more than first_digit, and is refused.
        bool whole = field.empty() || field.size() > first_digit;
        for (std::size_t k = first_digit; k < field.size(); ++k) {
            whole = whole && field[k] >= '0' && field[k] <= '9';
        }
        if (!whole) {
            error_stop("INIT_CALLINFO", "E-The trace level in \"" + arg + "\" is not a whole number",
                       user_err_id);
            return;
        }
        // The field has at most eight characters, all checked, so the largest value is 99999999
        // and stoi can neither throw nor overflow an int.
        c.info_limit = field.empty() ? 0 : std::stoi(field);
    }
}

void callinfo_push(const CallName& name, std::optional<int> info_level) {
    // A routine's entry is a safe point for a pending SIGINT or SIGTERM; the
    // stop comes before the name is pushed, so the stack stays matched.
    if (platform::pending_interrupt() != 0) {
        stop_if_interrupted();
    }
    callinfo& c = cinfo();
    if (static_cast<int>(c.stack.size()) >= callinfo_capacity && !c.overflow_reported) {
        // Report before the entry is added, so that the report's own routines
        // find room; the entry is still kept if the error is passed over, so
        // that the matching pop finds it.
        const std::string text = "E-More than " + std::to_string(callinfo_capacity) +
                                 " names on the call-information stack; the last is " + std::string(name.text);
        c.overflow_reported = true;
        c.stack.push_back(stack_entry{{}, &name});
        pad_to(name.text, callinfo_name_length).copy(c.stack.back().name.data(), callinfo_name_length);
        error_stop("CALLINFO_PUSH", text, prog_err_id);
        return;
    }
    stack_entry e{{}, &name};
    pad_to(name.text, callinfo_name_length).copy(e.name.data(), callinfo_name_length);
    c.stack.push_back(e);
    // Entering a routine ends the unwinding of the last exception; one
    // entered after that has been handled forgets where it happened.
    if (c.unwinding) {
        c.unwinding = false;
    } else if (c.unwound_from[0] != ' ') {
        c.unwound_from.fill(' ');
    }

    const int level = info_level.value_or(1);
    // At level 2 under "--trace=1" the routine stays on the stack but is left out of the times.
    // The stack work above must come before this return, because pop needs the entry in either
    // case.
    if (level > c.info_limit) {
        return;
    }
    make_containers(c);
    const str trimmed(trim_right(name.text));
    const std::int32_t t = now_ms();
    // Both starts are equal at entry. The inclusive one stays fixed, while the exclusive one is
    // moved forward as timed callees finish.
    list_int_append(c.timestack, t);
    list_int_append(c.ex_timestack, t);
    const int depth = static_cast<int>(c.stack.size());

    // The new id is the old size plus one, and the name is appended in the same step, so position
    // id in the list is that routine's name. Adding to one without the other would put wrong names
    // in the summary.
    if (!dict_str_int_haskey(c.routine_id_dict, trimmed)) {
        dict_str_int_set(c.routine_id_dict, trimmed,
                         static_cast<std::int32_t>(dict_str_int_size(c.routine_id_dict) + 1));
        list_str_append(c.id_to_name_list, trimmed);
    }
    const std::int32_t callee = dict_str_int_get(c.routine_id_dict, trimmed);
    std::int32_t caller = find_caller(c, depth);
    // A routine with no registered name below it is entered as its own caller, which
    // print_time_summary later leaves out of the call edges.
    if (caller == 0) {
        caller = callee;
    }
    const std::array<std::int32_t, 2> key{callee, caller};
    // The zero record is made at entry, so a routine that is still running when the summary is
    // printed has a row with no calls.
    if (!dict_ivec_ivec_haskey(c.accum_info, key)) {
        const std::array<std::int32_t, 4> zeros{0, 0, 0, 0};
        dict_ivec_ivec_set(c.accum_info, key, zeros);
    }

    // Depth counts untimed entries too. At depth 2 the line is " 2 >>>>>>" followed by the name.
    if (c.trace && c.tr_mx_depth >= depth) {
        std::string line = std::string(" ").append(std::to_string(depth)).append(" ");
        for (int k = 0; k < depth; ++k) {
            line += ">>>";
        }
        write_stdout_line(line + trimmed.chars());
    }
}

// The level must equal the one given to the matching push, since it decides here whether a start
// time is taken off the time stacks; CallInfoScope keeps it for this purpose. On a mismatch the
// stack is left unchanged.
void callinfo_pop(const CallName& name, std::optional<int> info_level) {
    callinfo& c = cinfo();
    if (c.stack.empty() || c.stack.back().addr != &name) {
        report_mismatch(c, name);
        error_stop("CALLINFO_POP", "E-Call-information stack mismatch", user_err_id);
        return;
    }
    c.stack.pop_back();
    // Reporting is enabled again only once the stack is below capacity: from 1001 entries the
    // first pop leaves 1000 and changes nothing, the second leaves 999 and clears the flag.
    if (static_cast<int>(c.stack.size()) < callinfo_capacity) {
        c.overflow_reported = false;
    }

    const int level = info_level.value_or(1);
    // The last two tests cover a routine whose start time is gone, for example because
    // destroy_callinfo ran between its push and its pop.
    if (level > c.info_limit || !c.containers_made || list_int_size(c.timestack) <= 0) {
        return;
    }
    const std::int32_t now = now_ms();
    const int depth = static_cast<int>(c.stack.size()) + 1;
    const str trimmed(trim_right(name.text));
    const std::int32_t callee = dict_str_int_get(c.routine_id_dict, trimmed, 0);
    const std::int32_t inc_start = list_int_pop(c.timestack);
    const std::int32_t ex_start = list_int_pop(c.ex_timestack);

    std::int32_t caller = find_caller(c, depth);
    if (caller != 0) {
        // The top of ex_timestack is now the nearest timed routine still open. Moving its start
        // forward by this call's inclusive time takes that time out of its own share. If A starts
        // at 0, calls B from 10 to 30 and ends at 50, the start of A moves to 20, so A has 30 ms
        // exclusive and 50 ms inclusive.
        if (list_int_size(c.ex_timestack) > 0) {
            const int top = list_int_size(c.ex_timestack);
            list_int_set(c.ex_timestack, list_int_get(c.ex_timestack, top) + (now - inc_start), top);
        }
    } else {
        caller = callee;
    }
    const std::array<std::int32_t, 2> key{callee, caller};
    ivec v = dict_ivec_ivec_get(c.accum_info, key, 0);
    const std::int32_t exclusive = now - ex_start;
    v[0] += 1;
    v[1] += exclusive;
    v[2] += now - inc_start;
    // This keeps the longest single call, not a sum, so it must take the exclusive time of this
    // call alone.
    v[3] = std::max(v[3], exclusive);
    dict_ivec_ivec_set(c.accum_info, key, v);

    if (c.trace && c.tr_mx_depth >= depth) {
        std::string line = std::string(" ").append(std::to_string(depth)).append(" ");
        for (int k = 0; k < depth; ++k) {
            line += "<<<";
        }
        // The first figure is the inclusive time and the second the exclusive one, as in "Time:
        // 0.050/0.030".
        line += trimmed.chars() + " Time: " + seconds_text((now - inc_start) / 1000.0, 13) + "/" +
                seconds_text(exclusive / 1000.0, 13);
        write_stdout_line(line);
    }
}

std::string callinfo_unwound_from() {
    const callinfo& c = cinfo();
    return std::string(trim_right(std::string_view(c.unwound_from.data(), c.unwound_from.size())));
}

void detail::callinfo_pop_unwinding(const CallName& name) {
    callinfo& c = cinfo();
    // The search runs from the top, so for a recursive routine, whose calls share one name object,
    // the innermost entry is taken. If the object is not found nothing changes.
    for (std::size_t k = c.stack.size(); k > 0; --k) {
        if (c.stack[k - 1].addr == &name) {
            // Scopes unwind from the inside out, so the first call records the innermost routine
            // and the flag stops the outer ones from replacing it.
            if (!c.unwinding) {
                c.unwound_from = c.stack[k - 1].name;
                c.unwinding = true;
            }
            // Keeping k - 1 entries removes the match together with whatever lies above it.
            c.stack.resize(k - 1);
            return;
        }
    }
}

void print_callstack(std::optional<std::string_view> caller) {
    const callinfo& c = cinfo();
    zv_to_out_1("t", 0, str("CALLSTACK INFORMATION:\\\\n"));
    for (const stack_entry& e : c.stack) {
        zv_to_out_1("t", 0, str("\\\\t" + entry_text(e)));
    }
    // The stored names are padded to 32 characters, so the caller's name needs the same width
    // before the two can compare equal.
    const std::string given = pad_to(caller.value_or(""), callinfo_name_length);
    if (c.stack.empty() || entry_text(c.stack.back()) != given) {
        zv_to_out_1("t", 0, str("\\\\t" + std::string(trim_right(caller.value_or("")))));
    }
}

void print_time_summary() {
    callinfo& c = cinfo();
    if (!c.containers_made || dict_ivec_ivec_size(c.accum_info) == 0 ||
        dict_str_int_size(c.routine_id_dict) == 0) {
        return;
    }
    const std::vector<ivec_ivec_key_val> items = dict_ivec_ivec_items(c.accum_info);
    const int nroutines = static_cast<int>(dict_str_int_size(c.routine_id_dict));

    // Per routine: calls, exclusive total, inclusive total, largest exclusive.
    std::vector<std::array<std::int64_t, 4>> table(static_cast<std::size_t>(nroutines), {0, 0, 0, 0});
    for (const ivec_ivec_key_val& item : items) {
        write_stdout_line(format_int(item.key[0], "I12") + format_int(item.key[1], "I12"));
        // The records are kept per caller, and this adds them up per callee: two calls from A and
        // three from C make five in the row of the routine. Ids start at 1 and rows at 0.
        auto& row = table.at(static_cast<std::size_t>(item.key[0] - 1));
        row[0] += item.val[0];
        row[1] += item.val[1];
        row[2] += item.val[2];
        row[3] = std::max<std::int64_t>(row[3], item.val[3]);
    }

    // Heaviest inclusive time first.
    std::vector<std::int64_t> inclusive(static_cast<std::size_t>(nroutines));
    std::vector<std::int32_t> order(static_cast<std::size_t>(nroutines));
    for (int k = 0; k < nroutines; ++k) {
        inclusive[static_cast<std::size_t>(k)] = table[static_cast<std::size_t>(k)][2];
    }
    // The ids in order are 1-based, which is why the rows are later read at id - 1.
    zvqsorti8(nroutines, true, inclusive, order);

    zv_to_out_n("t", 0, "\\\\n\\\\n", std::string(30, '='), "         TIMING INFORMATION         ",
                std::string(30, '='));
    zv_to_out_n("t", 0, std::string(96, '='), "\\\\n");
    zv_to_out_1("t", 0,
                str("        SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max"));
    zv_to_out_1("t", 0, str(std::string(96, '-')));

    // Exclusive times are summed because inclusive ones contain the time of their callees and
    // would count it again at each level.
    std::int64_t total_ms = 0;
    for (const auto& row : table) {
        total_ms += row[1];
    }
    const float total = static_cast<float>(total_ms) / 1000.0f;
    auto time_field = [](double seconds) { return right_aligned(seconds_text(seconds, 12), 12); };
    for (int k = 0; k < nroutines; ++k) {
        const int id = order[static_cast<std::size_t>(k)];
        const auto& row = table[static_cast<std::size_t>(id - 1)];
        const float total_time = static_cast<float>(row[2]) / 1000.0f;
        const float self_time = static_cast<float>(row[1]) / 1000.0f;
        // A routine with no completed call (the program's own entry) has no
        // average; zero keeps the division from raising a floating-point flag.
        const float average = row[0] > 0 ? self_time / static_cast<float>(row[0]) : 0.0f;
        const float max_time = static_cast<float>(row[3]) / 1000.0f;
        // Ending the loop here relies on the descending order, since all later routines have the
        // same share or less. With a limit of 0.05 and a total of 10 seconds, a routine with 0.4
        // seconds ends the table. A total of zero skips the test and lists every routine.
        if (total > 0.0f && c.time_limit >= total_time / total) {
            break;
        }
        const std::string name = list_str_get(c.id_to_name_list, id).chars();
        zv_to_out_1("t", 0,
                    str(pad_to(name, 31) + "|" + format_int(row[0], "I12") + "|" + time_field(total_time) + "|" +
                        time_field(self_time) + "|" + time_field(average) + "|" + time_field(max_time)));
    }
    zv_to_out_1("t", 0, str("\\\\n\\\\n"));

    // The call graph, in the current directory.
    std::ostringstream graph;
    // The text uses the fn, cfn and calls lines of the callgrind profile format, with costs in
    // milliseconds.
    graph << "events:Walltime\n" << "summary:" << total_ms << "\n";
    for (int id = 1; id <= nroutines; ++id) {
        // This gives each number its name, so the edges below can refer to a routine by number
        // alone.
        graph << "fn=(" << id << ") " << list_str_get(c.id_to_name_list, id).chars() << "\n";
        graph << "1 " << table[static_cast<std::size_t>(id - 1)][1] << "\n";
    }
    for (const ivec_ivec_key_val& item : items) {
        // Equal ids mean a routine without a timed caller or one that calls itself directly;
        // neither gives an edge between two routines.
        if (item.key[0] == item.key[1]) {
            continue;
        }
        graph << "fn=(" << item.key[1] << ")\n" << "cfn=(" << item.key[0] << ")\n";
        graph << "calls=" << item.val[0] << " 1\n";
        // An edge carries the inclusive time of the callee, while the routine's own line above
        // holds its exclusive time.
        graph << "1 " << item.val[2] << "\n";
    }
    if (!write_whole_file("test.callgraph", graph.str())) {
        error_stop("PRINT_TIME_SUMMARY", "E-Could not write the call-graph file test.callgraph", write_err_id);
    }
}

void destroy_callinfo() {
    callinfo& c = cinfo();
    if (!c.containers_made) {
        return;
    }
    dict_str_int_destroy(c.routine_id_dict);
    list_str_destroy(c.id_to_name_list);
    dict_ivec_ivec_destroy(c.accum_info);
    list_int_destroy(c.timestack);
    list_int_destroy(c.ex_timestack);
    // Clearing the flag lets the next timed push build new containers and keeps a second destroy
    // from releasing them twice.
    c.containers_made = false;
}

int callinfo_depth() { return static_cast<int>(cinfo().stack.size()); }

// Position 0, or one above the depth, makes at() throw std::out_of_range.
std::string callinfo_name(int i) { return entry_text(cinfo().stack.at(static_cast<std::size_t>(i - 1))); }

bool callinfo_trace() { return cinfo().trace; }

int callinfo_info_limit() { return cinfo().info_limit; }

void callinfo_reset() {
    callinfo& c = cinfo();
    destroy_callinfo();
    // Clearing keeps the reserved capacity, so later pushes still do not allocate.
    c.stack.clear();
    c.overflow_reported = false;
    c.trace = false;
    c.info_limit = 0;
    c.tr_mx_depth = 55;
    c.time_limit = 0.05f;
    c.unwound_from = blank_name();
    c.unwinding = false;
    cpu_clock() = nullptr;
}

// Change the clock only while no timed routine is open: a start read from the old clock would
// otherwise be subtracted from a reading of the new one.
void set_callinfo_cpu_clock(std::function<double()> clock) { cpu_clock() = std::move(clock); }

}  // namespace base
