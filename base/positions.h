// Positions in multi-dimensional arrays and the texts that show a component.
//
// Arrays are stored flat in column-major order (first argument fastest): with
// sizes d1..dn and argument numbers a1..an the position is
// 1 + (a1-1) + (a2-1)*d1 + ... + (an-1)*d1*...*d(n-1), and a component number
// is that position. The routines here turn argument numbers into positions and
// back, build the text by which a component is shown (an object name and its
// element names in parentheses) and the set-name text of an object, and offer
// a case-insensitive name search, an integer search, the setting of listed
// entries and the product and sum of integers. None keeps state.
//
// Set tables come from the caller: set sizes; `elad`, which places each set's
// element names in the element-name array `stel` (element e of set s is
// entry elad(s) + e - 1); and `stelst`, one status letter per set ("k":
// element names known). Set s is entry s (1-based) of each. Character outputs (`char`) are fixed fields: the
// std::string's size is the declared length and only positions written change.
// Every error stops the run through error_stop; `errmes` (fixed-length) also
// receives the message.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// Position of an element, column-major (1 when acdim <= 0). Nothing is
// checked against the sizes.
void zvarrposi8(int acdim, std::span<const std::int64_t> argarray, std::span<const std::int64_t> dimarray,
                std::int64_t& arrposition, std::string& errmes);
void zvarrposi4(int acdim, std::span<const std::int32_t> argarray, std::span<const std::int32_t> dimarray,
                std::int32_t& arrposition, std::string& errmes);

// Position in first-fastest ("f", up to 10 arguments) or last-fastest ("l",
// up to 7) order; the first letter of fastin counts.
int zvparg(std::string_view fastin, int mmarg, int narg, std::span<const int> argsz, std::span<const int> args,
           std::string& errmes);

using dims15 = std::array<std::int64_t, 15>;
using bases16 = std::array<std::int64_t, 16>;

// Strides of up to 15 dimensions; entries past acdim stay 1.
void zvcmultarr(int acdim, const dims15& dimarray, dims15& multarray, std::string& errmes);
// bigposbase(thisdim) = (aposarray(thisdim)-1)*multarray(thisdim) +
// bigposbase(thisdim+1) when thisdim <= acdim.
void zvcbpbase(int thisdim, int acdim, const dims15& aposarray, const dims15& multarray, bases16& bigposbase,
               std::string& errmes);

// Component number to argument numbers (at most 7 arguments).
void zvcnta(int cmpno, int narg, std::span<const int> setsz, std::span<int> arg, std::string& errmes);

// Argument numbers to the argument text: element names where the set's names
// are known, else the numbers; separated by sep; in parentheses when there
// are two arguments or more.
void zvatc2(int narg, int darg, std::span<const int> arg, std::span<const int> argset, std::string_view stelst,
            std::span<const int> elad, std::span<const std::string> stel, std::string_view sep, bool addquo,
            std::string& chars, int& lchar, std::string& errmes);

// As zvatc2, with status "e" taking names in turn from argeltnamarray (when
// useargeltnam), and numbers only when usesetandeltinfo is false.
void zvatc3i8(int narg, std::span<const std::int64_t> argposi8, bool usesetandeltinfo, std::span<const int> argset,
              std::string_view stelst, std::span<const std::int64_t> eladi8, int lenstringsinstel,
              std::span<const std::string> stel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, std::string& chars, int& lchar, std::string& errmes);
void zvatc3i4(int narg, std::span<const std::int32_t> argposi4, bool usesetandeltinfo, std::span<const int> argset,
              std::string_view stelst, std::span<const std::int32_t> eladi4, int lenstringsinstel,
              std::span<const std::string> stel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, std::string& chars, int& lchar, std::string& errmes);

// The label of component cmpno of object vcno: its name (20 characters at
// most) and its element names in parentheses, e.g. x(a1,b3).
void zvcta2(int vcno, int cmpno, int numvc, std::span<const std::string> vcnam, std::span<const int> vcnind,
            std::span<const int> vcstn, std::string_view stelst, std::span<const int> ssz, std::span<const int> elad,
            std::span<const std::string> stel, std::string_view sep, bool addquo, std::string& chars, int& lchar,
            std::string& errmes);

// The object's set names in parentheses: sets agsetn(start..start+narg-1).
void zvagst(int narg, std::span<const int> agsetn, int start, std::span<const std::string> stnam,
            std::string_view sep, std::string& chars, int& lchar, std::string& errmes);

// Case-insensitive search for name among entries stpos..stpos+number-1 of
// array (1-based); trailing blanks are ignored, leading blanks are not. pos
// changes only when the name is found.
void gicfd(std::string_view name, int arrdim, std::span<const std::string> array, int stpos, int number,
           bool& found, int& pos, std::string& errmes);
// As gicfd with 8-byte positions; pos is 0 when not found; a blank name is
// never found.
void gicfdi8(std::string_view name, std::int64_t arrdim, std::span<const std::string> array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, std::string& errmes);

// The first i in stpos..stpos+number-1 with iarray(i) = value; pos 0 when none.
void iarfd(int value, int dim, std::span<const int> iarray, int stpos, int number, bool& found, int& pos,
           std::string& errmes);

// nset = ntot: every entry 1..ntot of setval becomes value; nset < ntot: the
// entries listed in list(nlistu+1..nlistu+nset), and nlistu grows by nset.
void vlset(int ntot, int nset, float value, std::span<const int> list, int& nlistu, std::span<float> setval,
           std::string& errmes);

// Product of the first numint entries (1 when numint <= 0).
void intprod(int numint, std::span<const int> intarray, int& intproduct, std::string& errmes);
// Sum of the first n entries (n must not be negative).
void inttot(int n, std::span<const int> intarr, int& total, std::string& errmes);

}  // namespace base
