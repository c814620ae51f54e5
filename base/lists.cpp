/*
 * Three list types share one set of templates, and the public routines are thin wrappers that pass
 * in their own name for the stop message. A call that puts in or reads an entry first checks that
 * the list was created, then the position or emptiness where that matters, and only then touches
 * the storage. An append or insert also makes room between the checks and the write. The templates
 * keep list_size equal to the number of entries in list_p by hand, so code that changes one must
 * change the other. Positions count from 1 and are turned into vector indices by subtracting 1.
 */
#include "base/lists.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "base/compiler_warnings.h"
#include "base/container_stop.h"

namespace base {

namespace {

// Text given by the caller to a list_str when a position is out of range and
// the list's own line says the rest.
constexpr std::string_view position_stop_text = "E-List position out of bounds";

// Every text put into a list_ch32 passes through here, so its entries have one fixed length. For
// example "abc" gets 29 blanks added, and a text of 40 characters loses its last 8.
std::string to_ch32(std::string_view val) {
    std::string text(val.substr(0, list_ch32_length));
    text.resize(list_ch32_length, ' ');
    return text;
}

// A negative list_size is the mark of a record not yet created or already destroyed. This check
// comes first in its callers because the position tests that follow rely on a real size.
template <class List>
void require_created(const List& list, std::string_view caller) {
    if (list.list_size < 0) container_stop(caller, "list is not initialized");
}

// The line of a list_str whose position is out of range.
void out_of_bounds_line(std::string_view action, const str& name, int pos, int size) {
    free_format_line()
        .text(action)
        .text(" List '")
        .text(name.chars())
        .text("' out of bounds at pos ")
        .int4(pos)
        .text(" size=")
        .int4(size)
        .write();
}

// The entries survive, but growth can move them to new storage, so references and iterators into
// list_p taken earlier must not be used afterwards.
template <class List>
void grow_storage(List& list, int newsize) {
    newsize = std::max(newsize, 1);  // a list created without room still gets a slot
    list.list_p.reserve(static_cast<std::size_t>(newsize));
    list.list_vol = newsize;
}

// Makes room for one more entry, doubling the volume when the list is full.
template <class List>
void room_for_one(List& list, std::string_view caller) {
    // The test uses list_vol, not the capacity of the vector, so growth follows the list's own
    // volume whatever the library has reserved.
    if (list.list_size < list.list_vol) return;
    if (list.list_size == INT_MAX) container_stop(caller, "entry out of bounds");
    // The product is formed in long long because twice a size above 1073741823 does not fit an
    // int; the result is then capped at INT_MAX. A full list of 20 goes to 40, and an empty one
    // with no room yields 0, which grow_storage raises to 1.
    long long doubled = 2LL * list.list_size;
    grow_storage(list, static_cast<int>(std::min<long long>(doubled, INT_MAX)));
}

// The arguments are long long so that an insert can pass list_size + 1LL without overflow. On an
// empty list, get and delete pass a last position of 0 and so refuse every pos, while insert
// passes 1 and accepts pos 1.
bool outside(long long pos, long long last) { return pos < 1 || pos > last; }

// The order matters: the size must be known to be valid before room_for_one compares it with the
// volume, and the count rises only after the entry is stored.
template <class List, class Value>
void append_entry(List& list, Value&& val, std::string_view caller) {
    require_created(list, caller);
    room_for_one(list, caller);
    list.list_p.push_back(std::forward<Value>(val));
    ++list.list_size;
}

// The caller must already have checked pos and made room. With entries a, b and pos 2 the new
// value lands at index 1, giving a, x, b; pos list_size + 1 is the end of the vector and so acts
// as an append.
template <class List, class Value>
void insert_entry(List& list, Value&& val, int pos) {
    auto& slots = list.list_p;
    slots.insert(slots.begin() + (pos - 1), std::forward<Value>(val));
    ++list.list_size;
}

// Later entries move down by one, so deleting pos 2 of a, b, c leaves c at pos 2. A loop that
// deletes while counting upwards has to allow for that. The volume stays as it was.
template <class List>
void delete_entry(List& list, int pos) {
    list.list_p.erase(list.list_p.begin() + (pos - 1));
    --list.list_size;
}

// The volume and the name are kept, so the list can be filled again without asking for storage.
template <class List>
void clear_entries(List& list) {
    if (list.list_size < 0) return;  // a list never created stays so
    list.list_p.clear();
    list.list_size = 0;
}

// Puts the record back into the not created state: with list_size at -1, require_created stops
// later use until a new list is assigned to it.
template <class List>
void free_everything(List& list) {
    list.list_p.clear();
    list.list_p.shrink_to_fit();
    list.list_size = -1;
    list.list_vol = 0;
    list.list_name = str();
}

void destructor_warning() {
    free_format_line().text("WARNING: list is not in use check code for destructor ").write();
}

// A volume of 0 or less is accepted and leaves list_vol at 0; the first append or insert then
// provides one slot.
template <class List>
List create_list(int volume, std::string_view lname) {
    List list;
    list.list_size = 0;
    list.list_name = str(lname);
    if (volume > 0) grow_storage(list, volume);
    return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// list_str
// ---------------------------------------------------------------------------

list_str create_list_str(int volume, std::string_view lname) { return create_list<list_str>(volume, lname); }

void change_volume(list_str& list, int newsize) { grow_storage(list, newsize); }

// The copy of val is made before the storage can grow, so val may itself be an entry of this list.
void list_str_append(list_str& list, const str& val) { append_entry(list, str(val), "list_str_append"); }

void list_str_insert(list_str& list, const str& val, int pos) {
    require_created(list, "list_str_insert");
    // An insert may go one past the last entry, hence the + 1LL; delete, get and set end at
    // list_size.
    if (outside(pos, list.list_size + 1LL)) {
        // The line with name, position and size has to be written before container_stop, since
        // that call ends the run.
        out_of_bounds_line("Insert", list.list_name, pos, list.list_size);
        container_stop("list_str_insert", position_stop_text);
    }
    room_for_one(list, "list_str_insert");
    insert_entry(list, str(val), pos);
}

void list_str_delete(list_str& list, int pos) {
    require_created(list, "list_str_delete");
    if (outside(pos, list.list_size)) {
        out_of_bounds_line("Delete", list.list_name, pos, list.list_size);
        container_stop("list_str_delete", position_stop_text);
    }
    delete_entry(list, pos);
}

str list_str_get(const list_str& list, int pos) {
    require_created(list, "list_str_get");
    if (outside(pos, list.list_size)) {
        out_of_bounds_line("Get", list.list_name, pos, list.list_size);
        container_stop("list_str_get", position_stop_text);
    }
    return list.list_p[static_cast<std::size_t>(pos - 1)];
}

void list_str_set(list_str& list, const str& val, int pos) {
    require_created(list, "list_str_set");
    if (outside(pos, list.list_size)) {
        out_of_bounds_line("Set", list.list_name, pos, list.list_size);
        container_stop("list_str_set", "entry out of bounds");
    }
    list.list_p[static_cast<std::size_t>(pos - 1)] = val;
}

// Unlike the list_int and list_ch32 versions, an empty list is not an error here. A caller that
// must tell an empty list from an empty last entry has to ask list_str_size first.
str list_str_top(const list_str& list) {
    require_created(list, "list_str_top");
    if (list.list_size == 0) return str(std::string_view());
    return list.list_p.back();
}

str list_str_pop(list_str& list) {
    require_created(list, "list_str_pop");
    if (list.list_size == 0) return str(std::string_view());
    // The value is moved out before pop_back destroys its slot.
    str last = std::move(list.list_p.back());
    list.list_p.pop_back();
    --list.list_size;
    return last;
}

// There is no created check, so a record that was never created or was destroyed reports -1 rather
// than stopping.
int list_str_size(const list_str& list) { return list.list_size; }

void list_str_clear(list_str& list) { clear_entries(list); }

// Destroying a record that is not created does nothing, so a second destroy is silent. A created
// list that never got any room draws the warning and is still freed.
void list_str_destroy(list_str& list) {
    if (list.list_size < 0) return;
    if (list.list_vol == 0) destructor_warning();
    free_everything(list);
}

str join_list_str(const list_str& list, std::string_view separator) {
    require_created(list, "join_list_str");
    if (list.list_size == 0) return str(std::string_view());
    // Only the first character counts: entries a, b, c with separator ", " give "a,b,c". An empty
    // separator joins the entries directly.
    const std::string_view sep = separator.substr(0, 1);
    std::string joined = list.list_p.front().chars();
    for (std::size_t i = 1; i < list.list_p.size(); ++i) {
        joined.append(sep);
        joined.append(list.list_p[i].chars());
    }
    return str(joined);
}

// ---------------------------------------------------------------------------
// list_int and list_ch32 share one shape; only the value type differs.
// ---------------------------------------------------------------------------

namespace {

// In contrast to list_str_destroy, a record that is not created also draws the warning here,
// before the early return.
template <class List>
void plain_destroy(List& list) {
    if (list.list_vol == 0) {
        destructor_warning();
        if (list.list_size < 0) return;
    }
    free_everything(list);
}

// These checks report through container_stop alone, without the extra line that list_str writes.
template <class List, class Value>
void plain_insert(List& list, Value&& val, int pos, std::string_view caller) {
    require_created(list, caller);
    if (outside(pos, list.list_size + 1LL)) container_stop(caller, "entry out of bounds");
    room_for_one(list, caller);
    insert_entry(list, std::forward<Value>(val), pos);
}

template <class List>
void plain_delete(List& list, int pos, std::string_view caller) {
    require_created(list, caller);
    if (outside(pos, list.list_size)) container_stop(caller, "entry out of bounds");
    delete_entry(list, pos);
}

// The result refers to the slot inside the list. The public wrappers return by value, which is
// where the copy promised to callers is made; keep their return types free of references.
template <class List>
const auto& plain_get(const List& list, int pos, std::string_view caller) {
    require_created(list, caller);
    if (outside(pos, list.list_size)) container_stop(caller, "list_get out of bounds");
    return list.list_p[static_cast<std::size_t>(pos - 1)];
}

template <class List, class Value>
void plain_set(List& list, Value&& val, int pos, std::string_view caller) {
    require_created(list, caller);
    if (outside(pos, list.list_size)) container_stop(caller, "entry out of bounds");
    list.list_p[static_cast<std::size_t>(pos - 1)] = std::forward<Value>(val);
}

template <class List>
const auto& plain_top(const List& list, std::string_view caller) {
    require_created(list, caller);
    if (list.list_size == 0) container_stop(caller, "list out of bounds");
    return list.list_p.back();
}

// Returns by value, not by reference as plain_top does, because the slot is gone after pop_back.
template <class List>
auto plain_pop(List& list, std::string_view caller) {
    require_created(list, caller);
    if (list.list_size == 0) container_stop(caller, "list out of bounds");
    auto last = std::move(list.list_p.back());
    list.list_p.pop_back();
    --list.list_size;
    return last;
}

}  // namespace

list_int create_list_int(int volume, std::string_view lname) { return create_list<list_int>(volume, lname); }
void change_volume(list_int& list, int newsize) { grow_storage(list, newsize); }
void list_int_append(list_int& list, std::int32_t val) { append_entry(list, val, "list_int_append"); }
void list_int_insert(list_int& list, std::int32_t val, int pos) { plain_insert(list, val, pos, "list_int_insert"); }
void list_int_delete(list_int& list, int pos) { plain_delete(list, pos, "list_int_delete"); }
std::int32_t list_int_get(const list_int& list, int pos) { return plain_get(list, pos, "list_int_get"); }
void list_int_set(list_int& list, std::int32_t val, int pos) { plain_set(list, val, pos, "list_int_set"); }
std::int32_t list_int_top(const list_int& list) { return plain_top(list, "list_int_top"); }
std::int32_t list_int_pop(list_int& list) { return plain_pop(list, "list_int_pop"); }
int list_int_size(const list_int& list) { return list.list_size; }
void list_int_clear(list_int& list) { clear_entries(list); }
void list_int_destroy(list_int& list) { plain_destroy(list); }

list_ch32 create_list_ch32(int volume, std::string_view lname) { return create_list<list_ch32>(volume, lname); }
void change_volume(list_ch32& list, int newsize) { grow_storage(list, newsize); }
// The value is padded or cut before it is stored, so a later get of "abc" returns 32 characters,
// and a comparison with the short text must allow for the blanks.
void list_ch32_append(list_ch32& list, std::string_view val) { append_entry(list, to_ch32(val), "list_ch32_append"); }
void list_ch32_insert(list_ch32& list, std::string_view val, int pos) {
    plain_insert(list, to_ch32(val), pos, "list_ch32_insert");
}
void list_ch32_delete(list_ch32& list, int pos) { plain_delete(list, pos, "list_ch32_delete"); }
std::string list_ch32_get(const list_ch32& list, int pos) { return plain_get(list, pos, "list_ch32_get"); }
void list_ch32_set(list_ch32& list, std::string_view val, int pos) {
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    plain_set(list, to_ch32(val), pos, "list_ch32_set");
    BRANTEL_GCC_IGNORE_END
}
std::string list_ch32_top(const list_ch32& list) { return plain_top(list, "list_ch32_top"); }
std::string list_ch32_pop(list_ch32& list) { return plain_pop(list, "list_ch32_pop"); }
int list_ch32_size(const list_ch32& list) { return list.list_size; }
void list_ch32_clear(list_ch32& list) { clear_entries(list); }
void list_ch32_destroy(list_ch32& list) { plain_destroy(list); }

}  // namespace base
