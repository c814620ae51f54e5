// Fixed widths that every group of the model tables uses for its names, texts
// and letters, and the largest number of arguments and header dimensions.
#pragma once

namespace model_tables::lengths {

inline constexpr int llcs = 12;            // coefficient name
inline constexpr int llvc = 15;            // variable name
inline constexpr int llvclevc = 16;        // text of a variable's constant levels value
inline constexpr int llcsvcst = 15;
inline constexpr int lleq = 20;            // equation name
inline constexpr int llst = 12;            // set name
inline constexpr int llstel = 12;          // element name
inline constexpr int lenlongsetelt = 40;   // long element name
inline constexpr int llin = 12;            // index name
inline constexpr int llfln = 20;           // logical file name
inline constexpr int llfan = 40;           // actual file name in a FILE statement
inline constexpr int llfltyp = 3;          // file origin word
inline constexpr int lligtp = 2;           // statement kind
inline constexpr int llabel = 80;          // label
inline constexpr int llistm = 6;           // stem of intertemporal element names
inline constexpr int llrec = 4;            // header name
inline constexpr int llcstp = 1;           // type and status letters
inline constexpr int llvctp = 1;
inline constexpr int llvcstat = 1;
inline constexpr int llstelst = 1;
inline constexpr int llsubtotaldesc = 77;
inline constexpr int llverbaldesc = 79;
inline constexpr int lenfunctionname = 12;
inline constexpr int llop = 6;
inline constexpr int llint = 6;
inline constexpr int llnt = 9;
inline constexpr int llstsz = 9;
inline constexpr int llrc = 24;
inline constexpr int mxllrc = 20;
inline constexpr int llzdrc = 20;
inline constexpr int llrecm = 3;
inline constexpr int llsynt = 2;
inline constexpr int mmind = 7;            // most arguments of a coefficient, variable or equation
inline constexpr int mmhdim = 7;           // most dimensions of a header
// Widths of the expression compiler's one-character operator tokens.
inline constexpr int landop = 1, lbceop = 1, lbcoop = 1, ldivop = 1, leceop = 1, lecoop = 1, lesuop = 1,
                     llbop = 1, lrbop = 1, lrconenopointzero = 1, lrconepointzero = 1, lrnop = 1, lstarop = 1;

}  // namespace model_tables::lengths
