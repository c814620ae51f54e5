// Evaluation of set expressions (kystexp) and the text of a part of one
// (kystexp1). The expression is read left to right with an operator stack and
// a set stack: all five operators have the same precedence and group from the
// left, and only brackets change the order. The elements of the operands and
// partial results lie one after another on the element stack, and each
// operation compacts its result in place where its left operand began.
#include "data/set_expressions.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/name_rules.h"
#include "extra_statements/parsers/statement_reader.h"
#include "files/record_access.h"
#include "input/command_file.h"
#include "memory/work_arrays.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

// Names are handled as fixed-width fields. A record of the element file holds the short name in
// characters 1 to 12 and the long name in characters 13 to 52. push_set splits records at that
// boundary and kystexp joins them at the same one, so a change of either width changes the layout
// of the file as well.
constexpr std::size_t lenname = 12;        // short element names
constexpr std::size_t lenlongname = 40;    // long element names
constexpr std::size_t lenrecord = lenname + lenlongname;  // a record of the element file
constexpr std::size_t lenexpression = 2048;  // rebuilt operand texts
// Positions on the element stack, and the sizes kept on the set stack, are
// 4-byte numbers.
constexpr std::int64_t largest_position = std::numeric_limits<std::int32_t>::max();
// A sentinel that differs from the operator characters carry_out knows and from the bracket. When
// run meets it on top of the operator stack, no earlier operator is still waiting.
constexpr char startopchar = 'B';  // bottom of the operator stack

// Empty until set_fhsme2_hook fills it. report_problem calls it in place of
// extra_statements::fhsme2 when it is set, and only for caller "fh".
fhsme2_hook registered_fhsme2;

// Thrown after a stop that returned (a context that passes errors over) and
// after a problem reported for caller "fh": kystexp then returns with doneok
// false.
struct evaluation_abandoned {};

[[noreturn]] void fail(std::string_view routine, std::string_view message, std::string& errmes,
                       int kind = base::prog_err_id) {
    // The message goes into errmes before the stop, so it is already there if error_stop comes
    // back. The throw then keeps the promise of noreturn: code after a call of fail may rely on
    // the tested condition.
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw evaluation_abandoned{};
}

std::string quoted(std::string_view text) {
    std::string q("\"");
    // Names arrive blank-padded to their field width, so the trailing blanks come off first: a
    // 12-character field holding "wool" and eight blanks is shown as "wool" in quotes.
    q.append(base::trim_right(text));
    q.push_back('"');
    return q;
}

// Stores text in an out field: cut or blank-padded to the field's length, or
// the whole text when the field is empty.
void store_field(std::string& field, std::string_view text) {
    if (field.empty()) {
        field.assign(text);
    } else {
        base::assign_fixed(field, text);
    }
}

// Whether code is an operator code, and its character.
bool is_operator(std::int32_t code, char& opchar, std::string& errmes) {
    return model_tables::kyintissetop(code, opchar, errmes);
}

// One evaluation of kystexp: the arguments, the place of the expression in
// the coded tables, and the operations on kybas1's stacks.
class evaluation {
public:
    // The debug switch is read once here, so one evaluation either cross-checks all its union,
    // intersection and complement steps or none of them.
    evaluation(bool fh, std::int32_t setno, int eltun, bool justdosize, std::string& errmes)
        : fh_(fh), setno_(setno), eltun_(eltun), justdosize_(justdosize), check_(base::kydebg.on(258)),
          errmes_(errmes) {}

    // The expression's place: skip, the last position, the singleton skip.
    void locate();
    // Reads the expression left to right; the result stays as the one entry of the set stack.
    void run();

    std::int32_t skip() const { return skip_; }
    std::int32_t singletonskip() const { return singletonskip_; }

    // What the problem report needs when an operation fails.
    struct problem {
        std::string errortype;  // "disj union" or "set comp"
        std::string element;    // the offending element's name
    };
    // Filled only by problem_found. When evaluation_abandoned reaches kystexp, an empty value
    // means that a stop came back, and a filled one means that the operands do not suit the
    // operator and the problem still has to be reported.
    std::optional<problem> failure;

private:
    // The stacks belong to the shared kybas1 module and not to this object. Only one evaluation
    // can therefore be in progress at a time: a second call of kystexp resets the stack tops and
    // writes over the elements of the first.
    base::kybas1_module& m = base::kybas1;
    bool fh_;
    std::int32_t setno_;
    int eltun_;
    bool justdosize_;
    bool check_;
    std::string& errmes_;
    std::int32_t skip_ = 0, endpos_ = 0, singletonskip_ = 0;

    [[noreturn]] void stop(std::string_view message, int kind = base::prog_err_id) {
        fail("KYSTEXP", message, errmes_, kind);
    }

    // Positions count from 1. The narrowing to int relies on ensure_elements_exact having refused
    // positions beyond the 4-byte range. The result refers into the stack itself, so copy the name
    // before any call that may grow the stack.
    std::string& elt(std::int64_t p) { return m.setexpeltstack(static_cast<int>(p)); }
    std::string& longelt(std::int64_t p) { return m.setexplongeltstack(static_cast<int>(p)); }
    std::span<const std::string> eltstack() const { return m.setexpeltstack.values(); }

    void push_operator(char opchar, std::int32_t pos);
    void push_set_entry(std::int64_t size, std::int32_t pos);
    void push_singleton(std::string_view name, std::int32_t pos);
    void push_set(std::int32_t s, std::int32_t pos);
    void ensure_elements_exact(std::int64_t needed);
    void ensure_elements_doubled(std::int64_t position);
    std::int64_t checked_size(std::int64_t size);

    void carry_out(char opchar);
    std::int64_t do_union(bool disjoint, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                          std::int64_t start2);
    std::int64_t do_intersect(std::int64_t size1, std::int64_t start1, std::int64_t size2, std::int64_t start2);
    std::int64_t do_complement(bool relative, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                               std::int64_t start2);
    void check_union(bool disjoint, std::int64_t size1, std::int64_t start1,
                     const std::vector<std::string>& copies, const std::vector<std::string>& longcopies,
                     std::int64_t result);
    std::int64_t keep_by_membership(bool intersect, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                                    std::int64_t start2, std::string_view dupmessage, std::string_view statmessage);
    void check_kept(bool intersect, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                    std::int64_t start2, std::int64_t firstkept, std::int64_t kept);
    bool found_linear(std::string_view name, std::int64_t start, std::int64_t size);

    void build_table(std::int64_t start, std::int64_t size, std::string_view dupmessage);
    bool in_table(std::string_view name, std::int64_t start, std::int64_t size, std::string_view statmessage);

    // Records the problem; kystexp reports it.
    [[noreturn]] void problem_found(std::string_view errortype, std::string_view element) {
        failure = problem{std::string(errortype), std::string(element)};
        throw evaluation_abandoned{};
    }
};

// The expressions of all sets lie one after another in setexparray, and their quoted element names
// likewise in setsingletonarray. The place of this set's expression follows from adding up the
// counts of the sets before it.
void evaluation::locate() {
    const std::int32_t nsets = m.ntermssetexp.size();
    if (setno_ < 1 || setno_ > nsets || setno_ > m.numsetsingleton.size() ||
        setno_ > model_tables::st.stnam.size() || setno_ > model_tables::st.stadd.size()) {
        base::zv_to_out_n("t", 0, "SetNo=", std::to_string(setno_), ", NumSets=", std::to_string(nsets));
        stop("E-Set number outside the expression tables");
    }
    std::int64_t skip = 0;
    std::int64_t singletons = 0;
    for (std::int32_t s = 1; s < setno_; ++s) {
        // If sets 1 and 2 have 3 and 0 terms and set 3 has 5, then for set 3 skip becomes 3 and
        // endpos 8, so its codes are at positions 4 to 8. The sums are kept in 8 bytes so that
        // they cannot wrap before the check below.
        skip += m.ntermssetexp(s);
        singletons += m.numsetsingleton(s);
    }
    const std::int64_t endpos = skip + m.ntermssetexp(setno_);
    if (skip < 0 || singletons < 0 || endpos < skip || endpos > m.setexparray.size()) {
        base::zv_to_out_n("t", 0, "EndPos=", std::to_string(endpos), ", DimSetExpArray=",
                          std::to_string(m.setexparray.size()));
        stop("E-Set expression outside SetExpArray");
    }
    skip_ = static_cast<std::int32_t>(skip);
    endpos_ = static_cast<std::int32_t>(endpos);
    // An oversized count is capped here instead of wrapping. run forms the index of each singleton
    // in 8 bytes and compares it with the capacity of the array before using it.
    singletonskip_ = static_cast<std::int32_t>(std::min<std::int64_t>(singletons, largest_position));
}

void evaluation::push_operator(char opchar, std::int32_t pos) {
    const std::int32_t top = m.topsetexpopstack + 1;
    // Asking for twice the new top keeps growth rare: when entry 11 does not fit, room for 22 is
    // requested. The top itself moves only after the entry is complete.
    if (top > m.dimsetexpopstack) model_tables::kyrasetexpopstack(2 * top, errmes_);
    m.setexpopstack(top) = opchar;
    m.setexpopposstack(top) = pos;
    m.topsetexpopstack = top;
}

void evaluation::push_set_entry(std::int64_t size, std::int32_t pos) {
    const std::int32_t top = m.topsetexpstack + 1;
    if (top > m.dimsetexpstack) model_tables::kyrasetexpstack(2 * top, errmes_);
    m.setexpsizestack(top) = static_cast<std::int32_t>(size);
    // The start is taken from the top of the element stack before the operand's elements are
    // added, so this call must come before they are stored. An empty set gets the same start as
    // the operand after it. When only sizes are wanted nothing is stored, every start is 1 and no
    // element is read through it.
    m.setexpstartstack(top) = m.topsetexpeltstack + 1;
    m.setexpstposstack(top) = pos;
    m.setexpendposstack(top) = pos;
    m.topsetexpstack = top;
}

// Room for an operand: exactly the positions it needs.
void evaluation::ensure_elements_exact(std::int64_t needed) {
    // The limit is tested before the number is narrowed for the growth call, so a too large
    // expression ends as a user error that names the set.
    if (needed > largest_position) {
        base::zv_to_out_n("t", 0, " The expression for set ", quoted(model_tables::st.stnam(setno_)),
                          " needs more than 2147483647 elements at once.");
        stop("E-Set expression too large", base::user_err_id);
    }
    if (needed > m.dimsetexpeltstack) {
        model_tables::kyrasetexpeltstack(static_cast<std::int32_t>(needed), errmes_);
    }
}

// Room for a result element appended at position: twice that position.
void evaluation::ensure_elements_doubled(std::int64_t position) {
    if (position <= m.dimsetexpeltstack) return;
    ensure_elements_exact(position);
    if (position <= m.dimsetexpeltstack) return;
    model_tables::kyrasetexpeltstack(static_cast<std::int32_t>(std::min(2 * position, largest_position)), errmes_);
}

// A size of an operand or result, which the set stack keeps in 4 bytes: one
// that is negative or larger is an error, never wrapped.
std::int64_t evaluation::checked_size(std::int64_t size) {
    // A negative size can arise when only sizes are worked out: 2 elements minus 3 gives -1, and
    // no membership test has been made that would have shown the problem earlier.
    if (size < 0 || size > largest_position) {
        base::zv_to_out_n("t", 0, " The expression for set ", quoted(model_tables::st.stnam(setno_)),
                          " gives size ", std::to_string(size), ", outside 0 to 2147483647.");
        stop("E-Set size out of range", base::user_err_id);
    }
    return size;
}

void evaluation::push_singleton(std::string_view name, std::int32_t pos) {
    // The size is known to be 1 whatever the name is, so the set entry alone is enough when only
    // sizes are wanted.
    push_set_entry(1, pos);
    if (justdosize_) return;
    const std::int64_t p = std::int64_t{m.topsetexpeltstack} + 1;
    ensure_elements_exact(p);
    elt(p) = base::pad_to(name, lenname);
    // A quoted element has no separate long name. The long field is made from the 12-character
    // short name, padded with blanks to 40.
    longelt(p) = base::pad_to(base::pad_to(name, lenname), lenlongname);
    m.topsetexpeltstack = static_cast<std::int32_t>(p);
}

void evaluation::push_set(std::int32_t s, std::int32_t pos) {
    const auto& st = model_tables::st;
    // Caller "fh" works with the size bounds in stszub, caller "ky" with the actual sizes in ssz.
    // A negative entry is taken as a size that has not been worked out yet and stops the
    // evaluation below.
    const auto& sizes = fh_ ? st.stszub : st.ssz;
    if (s > sizes.size() || s > st.stadd.size()) {
        base::zv_to_out_n("t", 0, "SetNo=", std::to_string(s), ", NumSets=", std::to_string(sizes.size()));
        stop("E-Unexpected set number in expression");
    }
    const std::int64_t size = sizes(s);
    if (size < 0) {
        base::zv_to_out_n("t", 0, "SetNo=", std::to_string(s), ", SetSize=", std::to_string(size));
        stop("E-Size of set in expression not known");
    }
    push_set_entry(size, pos);
    if (justdosize_) return;

    const std::int64_t first = std::int64_t{m.topsetexpeltstack} + 1;
    // The last position the operand will fill. With 4 elements already on the stack and a set of
    // size 3, first is 5 and needed is 7. For an empty set needed equals the present top, so
    // nothing grows and the top stays where it is.
    const std::int64_t needed = first + size - 1;
    ensure_elements_exact(needed);
    const std::int64_t stadd = st.stadd(s);
    // An empty set needs no valid stadd, since no element of it is fetched. The upper limit is
    // tested only for caller "ky", which reads the arrays in memory; for "fh" the elements come
    // from the file on unit eltun.
    if (size > 0 && (stadd < 1 || (!fh_ && stadd + size - 1 > memory::jwinc3.stel.size()) ||
                     (!fh_ && stadd + size - 1 > memory::jwinc3.longstel.size()))) {
        base::zv_to_out_n("t", 0, "SetNo=", std::to_string(s), ", Stadd=", std::to_string(stadd), ", Size=",
                          std::to_string(size));
        stop("E-Set elements outside the element store");
    }
    std::string record(lenrecord, ' ');
    for (std::int64_t k = 0; k < size; ++k) {
        // Sets of millions of elements pass here: an interrupt ends the run
        // here as at any routine's entry.
        base::stop_if_interrupted();
        const std::int64_t source = stadd + k;
        if (fh_) {
            // The buffer is blanked before each read so that nothing of the previous element can
            // remain in it.
            record.assign(lenrecord, ' ');
            files::fhgtrc(eltun_, source, record, errmes_);
            elt(first + k) = record.substr(0, lenname);
            longelt(first + k) = record.substr(lenname, lenlongname);
        } else {
            elt(first + k) = base::pad_to(memory::jwinc3.stel(static_cast<int>(source)), lenname);
            longelt(first + k) = base::pad_to(memory::jwinc3.longstel(static_cast<int>(source)), lenlongname);
        }
    }
    // The top moves only once all elements are in place. From here on the next operand starts
    // directly behind this one, which do_union depends on.
    m.topsetexpeltstack = static_cast<std::int32_t>(needed);
}

void evaluation::run() {
    std::string& errmes = errmes_;
    // The operator stack is emptied here, while kystexp empties the set stack and the element
    // stack before calling run. All three must be empty, because an abandoned evaluation leaves
    // its entries behind.
    m.topsetexpopstack = 0;
    push_operator(startopchar, skip_);

    std::int32_t pos = skip_;
    std::int32_t numsingletons = 0;
    // In state 1 an operand or an opening bracket must follow; in state 2 an operator, a closing
    // bracket or the end. An operand leads from 1 to 2 and a stored operator from 2 back to 1,
    // while an opening bracket keeps state 1 and a closing one state 2.
    int state = 1;
    while (true) {
        // Take the next code; the end of the expression is the token "E".
        bool atend = false;
        std::int32_t code = 0;
        if (pos < endpos_) {
            ++pos;
            code = m.setexparray(pos);
        } else {
            // The end is acceptable only after a complete operand, so an empty expression or one
            // that ends in an operator stops here.
            if (state != 2) stop("E-Expect STATE=2 at end of expression");
            atend = true;
        }
        char opchar = 'E';
        const bool isop = !atend && is_operator(code, opchar, errmes);
        std::string singleton;
        // A code that is zero or negative and is no operator stands for a quoted element. Its name
        // is not in the code: the names are stored in order of appearance, so with a singleton
        // skip of 4 the first one in this expression is entry 5 and the second entry 6.
        if (!atend && code <= 0 && !isop) {
            ++numsingletons;
            const std::int64_t index = std::int64_t{singletonskip_} + numsingletons;
            const std::int64_t capacity = std::min<std::int64_t>(m.dimsetsingletonarray, m.setsingletonarray.size());
            if (index > capacity) {
                base::zv_to_out_n("t", 0, "SingletonPos=", std::to_string(index), ", DimSetSingletonArray=",
                                  std::to_string(m.dimsetsingletonarray));
                stop("E-DimSetSingletonArray problem");
            }
            singleton = m.setsingletonarray(static_cast<int>(index));
        }

        if (state == 1) {
            if (isop) {
                // An opening bracket is the only operator that may stand where an operand is
                // expected. It is put on the stack at once and shields the operators before it
                // until its closing bracket comes.
                if (opchar != '(') stop(std::string("E-Unexpected OP in state 1: ") + opchar);
                push_operator(opchar, pos);
            } else if (code <= 0) {
                push_singleton(singleton, pos);
                state = 2;
            } else {
                push_set(code, pos);
                state = 2;
            }
            continue;
        }

        // State 2: an operator, ")" or the end.
        if (!atend && code >= 0) {
            base::zv_to_out_n("t", 0, "ThisOpInt=", std::to_string(code));
            stop("E-Unexpected value in state 2");
        }
        if (!atend && !isop) opchar = model_tables::kysetopaschar(code, errmes);
        // Each pass either settles the current code or carries out one waiting operator and looks
        // again. For A + B - C the "-" finds "+" on top, so A + B is worked out first; then the
        // sentinel is on top and "-" is stored. That is what makes equal operators group from the
        // left.
        while (true) {
            if (m.topsetexpopstack < 1) stop("E-Expect at least one operator on stack in STATE 2");
            const char top = m.setexpopstack(m.topsetexpopstack);
            if (!atend && opchar == ')' && top == '(') {
                --m.topsetexpopstack;
                // The operand's text range grows by one position at each end to take in its
                // brackets. In (A + B) the result covers positions 2 to 4 and now covers 1 to 5,
                // so that report_problem shows the expression with its brackets.
                --m.setexpstposstack(m.topsetexpstack);
                ++m.setexpendposstack(m.topsetexpstack);
                break;
            }
            // Nothing is waiting inside the current bracket level, so the operator cannot be
            // carried out yet: its right operand is still to be read. It is stored until the next
            // operator, closing bracket or end arrives.
            if (!atend && (top == startopchar || top == '(')) {
                push_operator(opchar, pos);
                state = 1;
                break;
            }
            if (atend && top == startopchar) {
                // With the sentinel on top at the end, exactly one set and only the sentinel may
                // be left. The result is then entry 1 of the set stack, where kystexp picks it up.
                if (m.topsetexpstack != 1 || m.topsetexpopstack != 1) {
                    base::zv_to_out_n("t", 0, "TopSetExpStack=", std::to_string(m.topsetexpstack),
                                      ", TopSetExpOpStack=", std::to_string(m.topsetexpopstack));
                    stop("E-Expect TopSetExpStack=1 and TopSetExpOpStack=1");
                }
                return;
            }
            // carry_out removes the operator it has dealt with, so this loop comes to an end. A
            // bracket still open at the end of the expression also arrives here, and carry_out
            // stops on it.
            carry_out(top);
        }
    }
}

// Carries out the operator on top of the operator stack: its two operands on
// top of the set stack are replaced by the result.
void evaluation::carry_out(char opchar) {
    if (m.topsetexpstack < 2) stop("E-Expect 2 sets on set expression stack");
    const std::int32_t t2 = m.topsetexpstack;
    // Both entries stay on the stacks until the operation has succeeded. A problem thrown from one
    // of the operations below leaves them untouched, and report_problem reads the text ranges of
    // the two operands from them.
    const std::int32_t t1 = t2 - 1;
    const std::int64_t size1 = m.setexpsizestack(t1);
    const std::int64_t size2 = m.setexpsizestack(t2);
    const std::int64_t start1 = m.setexpstartstack(t1);
    const std::int64_t start2 = m.setexpstartstack(t2);

    std::int64_t result = 0;
    if (justdosize_) {
        // Only "+" and "-" have a size that follows from the sizes of the operands, because "+"
        // demands disjoint sets and "-" a subset: 5 + 3 gives 8, and 8 - 2 gives 6. Whether the
        // sets meet those demands is not tested in this mode. The other operators need the
        // elements themselves, so they stop.
        if (opchar == '+') {
            result = size1 + size2;
        } else if (opchar == '-') {
            result = size1 - size2;
        } else {
            stop(std::string("E-When JustDoSize is true, do not expect ") + opchar);
        }
    } else {
        switch (opchar) {
            case 'u': result = do_union(false, size1, start1, size2, start2); break;
            case '+': result = do_union(true, size1, start1, size2, start2); break;
            case 'i': result = do_intersect(size1, start1, size2, start2); break;
            case '-': result = do_complement(false, size1, start1, size2, start2); break;
            case '\\': result = do_complement(true, size1, start1, size2, start2); break;
            default: stop(std::string("E-Unexpected operator in state 2: ") + opchar);
        }
    }
    result = checked_size(result);

    --m.topsetexpopstack;
    m.topsetexpstack = t1;
    // The result takes over the left operand's entry, including its start and the beginning of its
    // text range; only the end of the range comes from the right operand. In A + B - C the entry
    // for A + B thus covers the text from A to B.
    m.setexpsizestack(t1) = static_cast<std::int32_t>(result);
    m.setexpstartstack(t1) = static_cast<std::int32_t>(start1);
    m.setexpendposstack(t1) = m.setexpendposstack(t2);
    // This gives back the positions of the right operand and of any work space above it. For
    // start1 = 1 and a result of 2 elements the top becomes 2; an empty result puts it just before
    // start1.
    if (!justdosize_) m.topsetexpeltstack = static_cast<std::int32_t>(start1 + result - 1);
}

// The hash table over the size names from element-stack position start.
void evaluation::build_table(std::int64_t start, std::int64_t size, std::string_view dupmessage) {
    // The look-ups read the table in base::zvdup1, which holds one list at a time. Every loop of
    // in_table calls must therefore follow the build_table call for its own list and be over
    // before the next one is built.
    bool isdup = false;
    int duppos1 = 0;
    int duppos2 = 0;
    zvcda("allfirst", static_cast<int>(size), eltstack().subspan(static_cast<std::size_t>(start - 1)),
          static_cast<int>(lenname), true, isdup, duppos1, duppos2, errmes_);
    if (isdup) stop(dupmessage);
}

// Whether name is among the size names from position start, which the table
// holds.
bool evaluation::in_table(std::string_view name, std::int64_t start, std::int64_t size,
                          std::string_view statmessage) {
    // start and size must be those given to build_table, because the table is searched together
    // with the same stretch of names. Status 1 counts as found and 0 as not found; another status
    // is a stop and never an answer.
    int pos = 0;
    int stat = 0;
    int skips = 0;
    const auto& table = base::zvdup1;
    base::zvhashpr(name, eltstack().subspan(static_cast<std::size_t>(start - 1)), static_cast<int>(size),
                   static_cast<int>(lenname), static_cast<int>(lenname), true, table.hashtable, table.lenhashtable,
                   pos, stat, skips, errmes_);
    if (stat != 0 && stat != 1) stop(statmessage);
    return stat == 1;
}

// The same question by plain linear search, for the cross-check.
bool evaluation::found_linear(std::string_view name, std::int64_t start, std::int64_t size) {
    bool found = false;
    int pos = 0;
    // This does not use the hash table at all, which makes it an independent check. Each call may
    // walk through the whole list, so the work grows with the product of the two sizes; it is done
    // only when the debug switch is on.
    base::gicfd(name, m.setexpeltstack.size(), eltstack(), static_cast<int>(start), static_cast<int>(size), found,
                pos, errmes_);
    return found;
}

// UNION (disjoint false) and "+" (disjoint true): set 1, then the elements of
// set 2 that are not in set 1, moved down in place right after set 1's.
std::int64_t evaluation::do_union(bool disjoint, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                                  std::int64_t start2) {
    // The result is built without moving set 1, so set 2 must begin right behind it. With set 1 at
    // positions 1 to 3, set 2 has to start at 4.
    if (start1 + size1 != start2) stop("E-Union elt start Set2 problem");
    std::vector<std::string> copies;
    std::vector<std::string> longcopies;
    // The loop below writes over set 2's positions, so the cross-check needs copies taken
    // beforehand.
    if (check_) {
        for (std::int64_t j = 0; j < size2; ++j) {
            copies.push_back(elt(start2 + j));
            longcopies.push_back(longelt(start2 + j));
        }
    }

    // Only the names of set 1 go into the table. Each element of set 2 is compared with set 1 and
    // not with the rest of set 2, so set 2 is taken to be free of duplicates.
    build_table(start1, size1, "E-Found duplicate elements when putting set1 into hash table");
    std::int64_t added = 0;
    for (std::int64_t j = 0; j < size2; ++j) {
        base::stop_if_interrupted();
        const std::string name = elt(start2 + j);
        if (in_table(name, start1, size1, "E-Unexpected STAT value")) {
            // The first common element ends the operation. For UNION the element is simply passed
            // over, since set 1 already supplies it.
            if (disjoint) problem_found("disj union", name);
            continue;
        }
        ++added;
        // added is at most j + 1, so the target never lies beyond the element being read and no
        // unread name is lost. With {a, b} at 1 and 2 and {b, c} at 3 and 4, b is skipped and c
        // moves from 4 to 3, giving a result of 3 elements. The positions of set 1 are never
        // written, so the table stays valid.
        const std::int64_t to = start1 + size1 + added - 1;
        if (to != start2 + j) {
            elt(to) = name;
            longelt(to) = longelt(start2 + j);
        }
    }
    base::dallhst(errmes_);

    const std::int64_t result = size1 + added;
    if (check_) check_union(disjoint, size1, start1, copies, longcopies, result);
    return result;
}

void evaluation::check_union(bool disjoint, std::int64_t size1, std::int64_t start1,
                             const std::vector<std::string>& copies, const std::vector<std::string>& longcopies,
                             std::int64_t result) {
    // Works out the added elements again from the copies by linear search, then compares the
    // count, the short names and the long names with what do_union left behind set 1. Set 1 itself
    // has not moved, so it can still be searched in place.
    std::vector<std::string> added;
    std::vector<std::string> longadded;
    for (std::size_t j = 0; j < copies.size(); ++j) {
        if (found_linear(copies[j], start1, size1)) {
            // do_union has already reported any common element that the table showed, so this is
            // reached only when the linear search finds one that the table did not.
            if (disjoint) problem_found("disj union", copies[j]);
            continue;
        }
        added.push_back(copies[j]);
        longadded.push_back(longcopies[j]);
    }
    if (size1 + static_cast<std::int64_t>(added.size()) != result) stop("E-CheckSetSize problem for union");
    for (std::size_t k = 0; k < added.size(); ++k) {
        const std::int64_t p = start1 + size1 + static_cast<std::int64_t>(k);
        const std::string elno = std::to_string(k + 1);
        if (elt(p) != added[k]) {
            base::zv_to_out_n("t", 0, "ThisElt2=", quoted(elt(p)), ", CheckElt2=", quoted(added[k]), ", ELNO2=",
                              elno);
            stop("E-Check Elt2 problem, union");
        }
        if (longelt(p) != longadded[k]) {
            base::zv_to_out_n("t", 0, "ThisLongElt2=", quoted(longelt(p)), ", CheckLongElt2=",
                              quoted(longadded[k]), ", ELNO2=", elno);
            stop("E-Check Long Elt2 problem, union");
        }
    }
}

// INTERSECT: the elements of set 1 that are in set 2, in set 1's order.
std::int64_t evaluation::do_intersect(std::int64_t size1, std::int64_t start1, std::int64_t size2,
                                      std::int64_t start2) {
    return keep_by_membership(true, size1, start1, size2, start2,
                              "E-Found duplicate elements when putting set2 into hash table",
                              "E-Unexpected STAT value, intersect");
}

// "-" (relative false): every element of set 2 must be in set 1; "\" (relative
// true) drops that demand. The result is the elements of set 1 that are not in
// set 2, in set 1's order.
std::int64_t evaluation::do_complement(bool relative, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                                       std::int64_t start2) {
    if (!relative) {
        if (check_) {
            for (std::int64_t j = 0; j < size2; ++j) {
                const std::string name = elt(start2 + j);
                if (!found_linear(name, start1, size1)) problem_found("set comp", name);
            }
        }
        build_table(start1, size1, "E-Found duplicate elements when putting set1 into hash table");
        for (std::int64_t j = 0; j < size2; ++j) {
            const std::string name = elt(start2 + j);
            if (!in_table(name, start1, size1, "E-Unexpected STAT value")) problem_found("set comp", name);
        }
        base::dallhst(errmes_);
    }

    // The test above needed set 1 in the table; this step needs set 2 there, so a second table is
    // built after the first has been given up.
    return keep_by_membership(false, size1, start1, size2, start2,
                              "E-Found duplicate elements in set after complement operator", "E-Unexpected STAT value");
}

// The elements of set 1 that are in set 2 (intersect true) or are not (false),
// in set 1's order: gathered above the stack's top, then moved to set 1's
// place. Set 2 goes into the hash table (dupmessage: the stop for a duplicate
// there; statmessage: the stop for an unexpected look-up status). Returns how
// many were kept.
std::int64_t evaluation::keep_by_membership(bool intersect, std::int64_t size1, std::int64_t start1,
                                            std::int64_t size2, std::int64_t start2, std::string_view dupmessage,
                                            std::string_view statmessage) {
    build_table(start2, size2, dupmessage);
    // Set 2 is the topmost operand, so the positions above top are free. The kept elements go
    // there first because set 2 must stay intact for the look-ups and set 1 for the cross-check.
    // With {a, b, c} at 1 to 3 and {b, d} at 4 and 5, INTERSECT puts b at 6 and then moves it to
    // 1.
    const std::int64_t top = m.topsetexpeltstack;
    std::int64_t kept = 0;
    for (std::int64_t i = 0; i < size1; ++i) {
        base::stop_if_interrupted();
        // Names are copied and not referred to, since the stack may have to grow before they are
        // written back. A copy stays valid whatever the growth does with the storage.
        const std::string name = elt(start1 + i);
        // One comparison serves both uses: with intersect true an element that is not found is
        // dropped, and with intersect false one that is found is dropped.
        if (in_table(name, start2, size2, statmessage) != intersect) continue;
        const std::string longname = longelt(start1 + i);
        ++kept;
        ensure_elements_doubled(top + kept);
        elt(top + kept) = name;
        longelt(top + kept) = longname;
    }
    base::dallhst(errmes_);
    // The check has to run before the move below, which writes over the beginning of set 1.
    if (check_) check_kept(intersect, size1, start1, size2, start2, top + 1, kept);
    // At most size1 elements were kept, so the targets stay within set 1's old positions and
    // cannot reach the sources above top. The top of the stack is left alone here; carry_out sets
    // it from the returned count.
    for (std::int64_t k = 0; k < kept; ++k) {
        elt(start1 + k) = elt(top + 1 + k);
        longelt(start1 + k) = longelt(top + 1 + k);
    }
    return kept;
}

// Cross-check of INTERSECT (intersect true: the elements of set 1 found in
// set 2) or of "-" and "\" (those not found), against the kept elements from
// position firstkept.
void evaluation::check_kept(bool intersect, std::int64_t size1, std::int64_t start1, std::int64_t size2,
                            std::int64_t start2, std::int64_t firstkept, std::int64_t kept) {
    // Repeats the selection by linear search while set 1 and set 2 are both still in place. The
    // order must agree as well as the count, because the kept names are compared one by one by
    // position.
    std::vector<std::string> names;
    std::vector<std::string> longnames;
    for (std::int64_t i = 0; i < size1; ++i) {
        if (found_linear(elt(start1 + i), start2, size2) != intersect) continue;
        names.push_back(elt(start1 + i));
        longnames.push_back(longelt(start1 + i));
    }
    if (static_cast<std::int64_t>(names.size()) != kept) {
        if (!intersect) stop("E-CheckSetSize problem");
        base::zv_to_out_n("t", 0, "NewSetSize=", std::to_string(kept), ", CheckSetSize=",
                          std::to_string(names.size()));
        stop("E-CheckSetSize problem for intersect");
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::int64_t p = firstkept + static_cast<std::int64_t>(k);
        const std::string elno = std::to_string(k + 1);
        if (elt(p) != names[k]) {
            if (!intersect) stop("E-Check elt problem");
            base::zv_to_out_n("t", 0, "ThisElt1=", quoted(elt(p)), ", CheckElt1=", quoted(names[k]), ", ELNO1=",
                              elno);
            stop("E-Check Elt1 problem, intersect");
        }
        if (longelt(p) != longnames[k]) {
            if (!intersect) stop("E-Check long elt problem");
            base::zv_to_out_n("t", 0, "ThisLongElt1=", quoted(longelt(p)), ", CheckLongElt1=",
                              quoted(longnames[k]), ", ELNO1=", elno);
            stop("E-Check Long Elt1 problem, intersect");
        }
    }
}

// The lines that explain a failed disjoint union or complement. Caller "ky"
// then stops the run; caller "fh" returns.
void report_problem(bool fh, std::int32_t setno, int infun, const statement_place& where,
                    const evaluation& ev, const evaluation::problem& prob, bool justdosize, std::string& errmes) {
    auto& m = base::kybas1;
    base::dallhst(errmes);
    // Problems are found only by operations on elements, which carry_out does not call when only
    // sizes are wanted.
    if (justdosize) fail("KYSTEXP", "E-Should not get here when JustDoSize is true", errmes);

    // The texts of the two operands.
    const std::int32_t t2 = m.topsetexpstack;
    // The failed operation did not replace its operands, so the top two entries of the set stack
    // still describe the left and the right one.
    const std::int32_t t1 = t2 - 1;
    const std::span<const std::string> stnam = model_tables::st.stnam.values();
    bool isset1 = false;
    bool isset2 = false;
    std::string left(lenexpression, ' ');
    std::string right(lenexpression, ' ');
    // kystexp1 needs the start of the whole expression as well as the operand's range, since it
    // has to count the quoted elements before the range to find the right names.
    kystexp1(ev.skip() + 1, ev.singletonskip(), m.setexpstposstack(t1), m.setexpendposstack(t1), stnam, isset1,
             left, errmes);
    kystexp1(ev.skip() + 1, ev.singletonskip(), m.setexpstposstack(t2), m.setexpendposstack(t2), stnam, isset2,
             right, errmes);
    const std::string_view lefttext = base::trim_right(left);
    const std::string_view righttext = base::trim_right(right);
    const std::string element = quoted(prob.element);
    // The wording speaks of sets only if each operand is a single set name. A quoted element, a
    // bracketed set or a partial result makes both be shown as expressions.
    const bool bothsets = isset1 && isset2;

    // Where the lines go.
    std::string_view mode = "t";
    int unit = 0;
    if (fh) {
        if (registered_fhsme2) {
            registered_fhsme2(where, errmes);
        } else {
            extra_statements::statement_context ctx{input::zvcm, where.cmdnum, where.cmchen, where.extras, errmes};
            extra_statements::fhsme2(where.rdlno, where.sttok, ctx);
        }
        // For caller "fh" a nonzero infun is the unit that the explanation is written to; with
        // zero it keeps mode "t" and unit 0.
        if (infun != 0) {
            mode = "b";
            unit = infun;
        }
    } else {
        base::zv_to_out_n("t", 0,
                          "\\\\n %% Sorry, there was an error while working out the\\\\n     expression for set ",
                          quoted(model_tables::st.stnam(setno)), ".");
    }

    if (prob.errortype == "disj union") {
        if (bothsets) {
            base::zv_to_out_n(mode, unit, " Problem forming disjoint union of sets ", quoted(lefttext), " and ",
                              quoted(righttext), "\\\\n  since element ", element, " is in both sets.");
        } else {
            base::zv_to_out_n(mode, unit, " Problem forming disjoint union of expressions\\\\b  <", lefttext,
                              "> and\\\\n  <", righttext, ">\\\\b  since element ", element, " is in both sets.");
        }
        base::zv_to_out_n(mode, unit, " Maybe use operator \"UNION\" here instead of \"+\"?");
    } else if (prob.errortype == "set comp") {
        // The right operand is named first here, so the "first set above" in the message is set 2,
        // the one with the element that set 1 lacks.
        if (bothsets) {
            base::zv_to_out_n(mode, unit, " Problem forming complement of set ", quoted(righttext), " in ",
                              quoted(lefttext), "\\\\n  since element ", element,
                              " is in first set above but not in second.");
        } else {
            base::zv_to_out_n(mode, unit, " Problem forming complement of expression <", righttext, "> in <",
                              lefttext, ">\\\\n  since element ", element,
                              " is in first expression above but not in second.");
        }
        base::zv_to_out_n(mode, unit, " Maybe use relative complement operator \"\\\" here instead of \"-\"?");
    } else {
        fail("KYSTEXP", "E-Unexpected ErrorType: " + prob.errortype, errmes);
    }

    // For caller "ky" this is a user error that ends the run; if the stop comes back, the
    // exception leaves the handler in kystexp that called this function and is caught by the outer
    // one. Caller "fh" gets a normal return and decides for itself.
    if (!fh) {
        fail("KYSTEXP", prob.errortype == "disj union" ? "E-Sets not disjoint" : "E-Error forming set complement",
             errmes, base::user_err_id);
    }
}

}  // namespace

void set_fhsme2_hook(fhsme2_hook hook) { registered_fhsme2 = std::move(hook); }

void kystexp(std::string_view caller, std::int32_t setno, int eltun, bool doelements, bool justdosize, int infun,
             const statement_place& where, bool& doneok, std::string& errortype, std::int64_t& setsize,
             std::int32_t& neweltstart, std::string& errmes) {
    BRANTEL_CALLINFO("KYSTEXP");
    auto& m = base::kybas1;
    // Both results are set to failure at the start, so every early way out reports it. A caller
    // that finds doneok false can tell an operand problem from a stop by errortype, which is blank
    // unless a problem was recorded.
    doneok = false;
    store_field(errortype, "");

    try {
        // Check the arguments.
        const std::string_view who = base::trim_right(caller);
        const bool fh = who == "fh";
        if (!fh && who != "ky") fail("KYSTEXP", "E-Unexpected CALLER: " + std::string(caller), errmes);
        if (fh && eltun == 0) fail("KYSTEXP", "E-Expect ELTUN nonzero for FHSST", errmes);
        if (!fh && eltun != 0) fail("KYSTEXP", "E-Expect ELTUN zero for KYST", errmes);
        // With justdosize no element is ever loaded, so there would be nothing to deliver. With
        // both flags false the elements are still worked through, but only the size is handed
        // back.
        if (justdosize && doelements) {
            fail("KYSTEXP", "E-Do not allow both JustDoSize and DoElements true", errmes);
        }

        setsize = 0;
        // The shared stacks may hold entries of an earlier evaluation. Emptying them also ends the
        // life of the elements that the earlier call left at neweltstart, so a caller has to take
        // those before calling again.
        m.topsetexpstack = 0;
        m.topsetexpeltstack = 0;
        evaluation ev(fh, setno, eltun, justdosize, errmes);
        ev.locate();
        try {
            ev.run();
        } catch (const evaluation_abandoned&) {
            // Without a recorded problem this was a stop that came back, and the outer handler
            // deals with it. Otherwise the problem is explained here, while the operands are still
            // on the stacks.
            if (!ev.failure) throw;
            base::dallhst(errmes);
            store_field(errortype, ev.failure->errortype);
            report_problem(fh, setno, infun, where, ev, *ev.failure, justdosize, errmes);
            return;
        }

        // Finish: the result is the one entry left on the set stack.
        setsize = m.setexpsizestack(1);
        if (doelements) {
            // The elements are left on the element stack of kybas1 from this position on.
            // neweltstart is set only when elements were asked for and otherwise keeps the value
            // it came in with.
            neweltstart = m.setexpstartstack(1);
            // For caller "fh" the elements also go to the element file, in the records reserved
            // for this set: with stadd 101 and 3 elements, records 101 to 103. They are written
            // only after the whole expression has succeeded, so a failed one leaves the file as it
            // was.
            if (fh && setsize > 0) {
                if (eltun == 0) fail("KYSTEXP", "E-Expect ELTUN nonzero", errmes);
                const std::int64_t stadd = model_tables::st.stadd(setno);
                for (std::int64_t k = 0; k < setsize; ++k) {
                    const std::int64_t p = std::int64_t{neweltstart} + k;
                    std::string record = base::pad_to(m.setexpeltstack(static_cast<int>(p)), lenname);
                    record += base::pad_to(m.setexplongeltstack(static_cast<int>(p)), lenlongname);
                    files::fhptrc(eltun, stadd + k, record, errmes);
                }
            }
        }
        doneok = true;
    } catch (const evaluation_abandoned&) {
        // A stop that returned: the evaluation is given up.
        base::dallhst(errmes);
        doneok = false;
    }
}

void kystexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp,
              std::int32_t startpos, std::int32_t endpos, std::span<const std::string> stnam, bool& isset,
              std::string& thisexpression, std::string& errmes) {
    BRANTEL_CALLINFO("KYSTEXP1");
    auto& m = base::kybas1;
    isset = false;
    // The length of the string passed in is the room available, so the caller must size it
    // beforehand. It is blanked first and filled only at the end, so a stop that comes back leaves
    // it blank.
    const std::size_t capacity = thisexpression.size();
    thisexpression.assign(capacity, ' ');
    try {
        if (wholeexpressionstartpos < 1 || startpos < wholeexpressionstartpos || endpos > m.setexparray.size()) {
            fail("KYSTEXP1", "E-Set expression outside SetExpArray", errmes);
        }
        // The singletons before the range come first.
        std::int64_t singleton = setsingletonarrayskipthisexp;
        char opchar = ' ';
        // Quoted elements are numbered through the whole expression. In "x" + A + "y" with the
        // range at position 5 only, this loop counts "x", and the element in the range is then the
        // second one after the skip.
        for (std::int32_t p = wholeexpressionstartpos; p < startpos; ++p) {
            const std::int32_t code = m.setexparray(p);
            if (code <= 0 && !is_operator(code, opchar, errmes)) ++singleton;
        }

        std::string text;
        for (std::int32_t p = startpos; p <= endpos; ++p) {
            const std::int32_t code = m.setexparray(p);
            if (code > 0) {
                if (static_cast<std::size_t>(code) > stnam.size()) {
                    fail("KYSTEXP1", "E-Unexpected set number in expression", errmes);
                }
                text.append(base::trim_right(stnam[static_cast<std::size_t>(code - 1)]));
                // True only when the range is one position holding a set number; a single quoted
                // element leaves it false.
                if (startpos == endpos) isset = true;
            } else if (is_operator(code, opchar, errmes)) {
                text.push_back(opchar);
            } else {
                ++singleton;
                if (singleton > std::min<std::int64_t>(m.dimsetsingletonarray, m.setsingletonarray.size())) {
                    fail("KYSTEXP1", "E-DimSetSingletonArray problem", errmes);
                }
                text.append(quoted(m.setsingletonarray(static_cast<int>(singleton))));
            }
            // Tested after each term, so the text is never cut without notice by assign_fixed
            // below; a text that is exactly as long as the field still fits.
            if (text.size() > capacity) {
                base::zv_to_out_n("t", 0, "ExpLen=", std::to_string(text.size()), ", LenOutputString=",
                                  std::to_string(capacity));
                fail("KYSTEXP1", "E-ThisExpression not long enough", errmes);
            }
        }
        base::assign_fixed(thisexpression, text);
    } catch (const evaluation_abandoned&) {
    }
}

}  // namespace data
