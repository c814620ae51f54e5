// Growable, named, 1-based lists: list_str holds str values, list_int 4-byte
// integers and list_ch32 texts of 32 characters.
//
// A record starts not created (list_size -1). The create routine returns a new
// record with room for `volume` entries and list_size 0. An append or insert
// that finds the list full doubles the volume first (a list created with no
// room gets one slot), and nothing ever shrinks it. Every value put in is
// copied and every value handed out is a copy: a list never refers to its
// caller's storage.
//
// Misuse (a list never created, a position out of range, top or pop of an
// empty list_int or list_ch32) writes the list's own line where it has one
// and ends the run as an internal program error (see base/container_stop.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/str.h"

namespace base {

struct list_str {
    std::vector<str> list_p;  // entries 1..list_size, at indices 0..list_size-1
    int list_size = -1;       // -1: not created; 0: created and empty
    int list_vol = 0;         // volume: the number of slots of the storage
    str list_name;
};

struct list_int {
    std::vector<std::int32_t> list_p;
    int list_size = -1;
    int list_vol = 0;
    str list_name;
};

// Texts are held blank-padded or cut to 32 characters.
inline constexpr int list_ch32_length = 32;

struct list_ch32 {
    std::vector<std::string> list_p;
    int list_size = -1;
    int list_vol = 0;
    str list_name;
};

// --- list_str -------------------------------------------------------------
list_str create_list_str(int volume = 20, std::string_view lname = "UKNOWN");
void list_str_append(list_str& list, const str& val);
void list_str_insert(list_str& list, const str& val, int pos);   // pos 1..size+1
void list_str_delete(list_str& list, int pos);                   // pos 1..size
str list_str_get(const list_str& list, int pos);                 // pos 1..size
void list_str_set(list_str& list, const str& val, int pos);      // pos 1..size
str list_str_top(const list_str& list);  // empty str when the list is empty
str list_str_pop(list_str& list);        // empty str (no change) when empty
int list_str_size(const list_str& list);
void list_str_clear(list_str& list);
void list_str_destroy(list_str& list);
// Entry 1, then for each further entry the first character of `separator`
// and the entry.
str join_list_str(const list_str& list, std::string_view separator);

// --- list_int -------------------------------------------------------------
list_int create_list_int(int volume = 20, std::string_view lname = "UKNOWN");
void list_int_append(list_int& list, std::int32_t val);
void list_int_insert(list_int& list, std::int32_t val, int pos);
void list_int_delete(list_int& list, int pos);
std::int32_t list_int_get(const list_int& list, int pos);
void list_int_set(list_int& list, std::int32_t val, int pos);
std::int32_t list_int_top(const list_int& list);
std::int32_t list_int_pop(list_int& list);
int list_int_size(const list_int& list);
void list_int_clear(list_int& list);
void list_int_destroy(list_int& list);

// --- list_ch32 ------------------------------------------------------------
list_ch32 create_list_ch32(int volume = 20, std::string_view lname = "UKNOWN");
void list_ch32_append(list_ch32& list, std::string_view val);
void list_ch32_insert(list_ch32& list, std::string_view val, int pos);
void list_ch32_delete(list_ch32& list, int pos);
std::string list_ch32_get(const list_ch32& list, int pos);
void list_ch32_set(list_ch32& list, std::string_view val, int pos);
std::string list_ch32_top(const list_ch32& list);
std::string list_ch32_pop(list_ch32& list);
int list_ch32_size(const list_ch32& list);
void list_ch32_clear(list_ch32& list);
void list_ch32_destroy(list_ch32& list);

// Gives the list a storage of `newsize` slots (at least one) keeping its
// entries; called by append and insert when the list is full.
void change_volume(list_str& list, int newsize);
void change_volume(list_int& list, int newsize);
void change_volume(list_ch32& list, int newsize);

}  // namespace base
