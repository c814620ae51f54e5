// Module kybas1: run-wide data shared by the solver routines of a generated
// program. It holds the names of the run's files, which kind of program is
// running, the precision switches, the Command-file parameters, the
// assertion-failure file, a few run-wide results, the one-element dummy arrays
// that array pointers are first pointed at, and the storage of set
// expressions (the evaluation stacks and the coded expressions of the model's
// sets). It also declares the pointer records through which the model
// callbacks hand out the storage of a coefficient or variable.
//
// The routines that allocate, grow, read and write the set-expression storage
// and initialise the pointer records live in model_tables/
// (set_expression_store.h, pointers_and_uc_names.h); this header holds only the
// data, so that the file and input layers can read it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace base {

// ---- Named constants ------------------------------------------------------------

// Terms of a coded set expression: a set number stands for itself, an operator
// or bracket is one of these negative codes.
inline constexpr std::int32_t lbint = -1;
inline constexpr char lbchar = '(';
inline constexpr std::int32_t rbint = -2;
inline constexpr char rbchar = ')';
inline constexpr std::int32_t unionint = -3;
inline constexpr char unionchar = 'u';
inline constexpr std::int32_t intersectint = -4;
inline constexpr char intersectchar = 'i';
inline constexpr std::int32_t plusint = -5;  // disjoint union
inline constexpr char pluschar = '+';
inline constexpr std::int32_t complementint = -6;  // difference
inline constexpr char complementchar = '-';
inline constexpr std::int32_t relativecomplementint = -7;
inline constexpr char relativecomplementchar = '\\';

// Set kind codes and their letters.
inline constexpr std::int32_t setcomplementint = -100;
inline constexpr std::int32_t setequalityint = -130;
inline constexpr char setequalitystcui = '=';
inline constexpr std::int32_t setproductint = -140;
inline constexpr char setproductstcui = 'p';
inline constexpr std::int32_t setexpressionint = -150;
inline constexpr char setexpressionstcui = 'e';
inline constexpr std::int32_t setconditionint = -200;
inline constexpr std::int32_t setrankedint = -210;
inline constexpr char setrankedstcui = 'r';
inline constexpr std::int32_t itindexnssmapint = -500;

inline constexpr std::int32_t sszunknownset = -1;  // set size not known
inline constexpr std::int32_t addforsingleton = 20;

// Special left-hand-side coefficient numbers of formulas.
inline constexpr std::int32_t fmdeterminesetlhscsn = -1;
inline constexpr std::int32_t fmassertionlhscsn = -100;
inline constexpr std::int32_t fmcyclelhscsn = -101;
inline constexpr std::int32_t fmbreaklhscsn = -102;

// Kinds of homogeneity check.
inline constexpr char homotpnominal = 'n';
inline constexpr char homotpreal = 'r';

// Value/price/quantity type letters.
inline constexpr char vpqtypevalue = 'v';
inline constexpr char vpqtypeprice = 'p';
inline constexpr char vpqtypequantity = 'q';
inline constexpr char vpqtypeunspecified = 'u';
inline constexpr char vpqtypenone = 'n';

inline constexpr int lencsmptp = 2;    // length of the csmptp code
inline constexpr int mmcmfparam = 9;   // Command-file parameters 0 to 9

// ---- Array pointers ----------------------------------------------------------------

// A pointer to a contiguous column-major array of Rank dimensions, carrying its
// bounds: `first` is the element at the lower bounds, lower(k) and extent(k)
// the lower bound and the number of elements of dimension k. Element
// (i1, ..., in) through the pointer is the element with those subscripts in the
// array it refers to. Subscripts outside the bounds throw std::out_of_range.
template <class T, int Rank>
struct array_pointer {
    static_assert(Rank >= 1 && Rank <= 7);
    T* first = nullptr;
    std::array<std::int64_t, Rank> lower{};
    std::array<std::int64_t, Rank> extent{};

    bool associated() const { return first != nullptr; }

    // Refers to `count` elements starting at `data`, laid out with the given
    // extents (negative extents count as 0) and every lower bound 1 unless given.
    void associate(T* data, const std::array<std::int64_t, Rank>& extents) {
        std::array<std::int64_t, Rank> ones;
        ones.fill(1);
        associate(data, extents, ones);
    }
    void associate(T* data, const std::array<std::int64_t, Rank>& extents,
                   const std::array<std::int64_t, Rank>& lowers) {
        first = data;
        lower = lowers;
        for (int k = 0; k < Rank; ++k) extent[k] = extents[k] < 0 ? 0 : extents[k];
    }
    void nullify() { *this = array_pointer{}; }

    // Number of elements: the product of the extents (0 when not associated).
    std::int64_t size() const {
        if (!associated()) return 0;
        std::int64_t n = 1;
        for (std::int64_t e : extent) n *= e;
        return n;
    }

    template <class... Subscripts>
        requires(sizeof...(Subscripts) == Rank)
    T& operator()(Subscripts... subscripts) const {
        const std::array<std::int64_t, Rank> sub{static_cast<std::int64_t>(subscripts)...};
        std::int64_t offset = 0;
        std::int64_t multiplier = 1;
        for (int k = 0; k < Rank; ++k) {
            const std::int64_t i = sub[k] - lower[k];
            if (!associated() || i < 0 || i >= extent[k]) throw std::out_of_range("array pointer subscript");
            offset += i * multiplier;
            multiplier *= extent[k];
        }
        return first[offset];
    }
};

// ---- Pointer records of the model callbacks ----------------------------------------

// Member k (1 to 7) has rank k; members 8 to 15 have rank 7. A caller reads
// the member whose rank belongs to the object (its pointer dimension).
struct tpcsvcrpointers {
    array_pointer<float, 1> prvalues1;
    array_pointer<float, 2> prvalues2;
    array_pointer<float, 3> prvalues3;
    array_pointer<float, 4> prvalues4;
    array_pointer<float, 5> prvalues5;
    array_pointer<float, 6> prvalues6;
    array_pointer<float, 7> prvalues7;
    array_pointer<float, 7> prvalues8, prvalues9, prvalues10, prvalues11, prvalues12, prvalues13,
        prvalues14, prvalues15;
};
struct tpcsvcdpointers {
    array_pointer<double, 1> pdvalues1;
    array_pointer<double, 2> pdvalues2;
    array_pointer<double, 3> pdvalues3;
    array_pointer<double, 4> pdvalues4;
    array_pointer<double, 5> pdvalues5;
    array_pointer<double, 6> pdvalues6;
    array_pointer<double, 7> pdvalues7;
    array_pointer<double, 7> pdvalues8, pdvalues9, pdvalues10, pdvalues11, pdvalues12, pdvalues13,
        pdvalues14, pdvalues15;
};
struct tpcsvcipointers {
    array_pointer<std::int32_t, 1> pivalues1;
    array_pointer<std::int32_t, 2> pivalues2;
    array_pointer<std::int32_t, 3> pivalues3;
    array_pointer<std::int32_t, 4> pivalues4;
    array_pointer<std::int32_t, 5> pivalues5;
    array_pointer<std::int32_t, 6> pivalues6;
    array_pointer<std::int32_t, 7> pivalues7;
    array_pointer<std::int32_t, 7> pivalues8, pivalues9, pivalues10, pivalues11, pivalues12, pivalues13,
        pivalues14, pivalues15;
};
struct tpcscpointers {
    array_pointer<char, 1> pcvalues1;
};

// ---- Allocatable arrays of the module ----------------------------------------------

// A 1-based allocatable array: entries 1..size() once allocated. Entry access
// outside 1..size() throws std::out_of_range.
template <class T>
class kybas1_array {
public:
    bool allocated() const { return allocated_; }
    int size() const { return static_cast<int>(values_.size()); }
    T& operator()(int i) { return values_.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int i) const { return values_.at(static_cast<std::size_t>(i - 1)); }
    std::vector<T>& values() { return values_; }
    const std::vector<T>& values() const { return values_; }

    // n entries (none for n < 1) of `initial`; false when already allocated.
    // Throws std::bad_alloc or std::length_error when the memory is not there.
    bool allocate(int n, const T& initial = T{}) {
        if (allocated_) return false;
        values_.assign(static_cast<std::size_t>(n < 0 ? 0 : n), initial);
        allocated_ = true;
        return true;
    }
    bool release() {
        if (!allocated_) return false;
        std::vector<T>().swap(values_);
        allocated_ = false;
        return true;
    }

private:
    std::vector<T> values_;
    bool allocated_ = false;
};

// ---- The module --------------------------------------------------------------------

// File names hold the name without trailing blanks (at most 512 characters);
// an empty string is a blank name.
struct kybas1_module {
    // Files of the run.
    std::string axsfil, axtfil;
    std::string bcvfil, cwkfil, dwkfil, ensfil, eqsfil, ewkfil, iwkfil, pnsfil, pwkfil, slnfil, swkfil, uwfil,
        dspfil;
    std::string origcmfname;      // the Command file as first given
    std::string progscratchdir;   // the program's scratch directory
    std::string myxfilename;      // the MYX file
    std::string myraxstifilename; // the model compiler's Stored-input file

    // Command-file parameters -p0= to -p9= from the command line.
    std::array<std::string, mmcmfparam + 1> cmfparam{};
    std::array<bool, mmcmfparam + 1> cmfparamset{};
    std::array<std::int32_t, mmcmfparam + 1> lencmfparam{};
    // The -newcmf= word.
    std::string newcmfnamecommandline;
    bool newcmfsetcommandline = false;
    bool newcmffilewritten = false;

    // Program kind and precision.
    bool iskyprog = false;
    bool iskalvid = false;
    bool usedoublec = false, usedoubleu = false, usedoublev = false;
    bool datamaniplowmem = false, datamanipminmem = false;

    // Failed assertions.
    std::string assertfailfilename;
    bool assertfailopen = false;
    std::int32_t assertfailunit = 0;
    std::int32_t mxassfailpos = 0, numassfailpos = 0, numheadassertfailwritten = 0, mxaswn = 0, naswn = 0;

    // Switches from the Command file's options (one letter each, blank when unset).
    char doasch = ' ';
    char homotypetocheck = ' ';

    // Largest residual ratios over the whole simulation.
    float maxresidratwholesim = 0.0F, maxresidrat1wholesim = 0.0F, maxresidrat2wholesim = 0.0F,
          maxresidrat3wholesim = 0.0F;

    // Minimum accuracy "face" numbers from the command line.
    std::int32_t mindfaceintcommandline = 0, minvfaceintcommandline = 0, minoalldfaceintcommandline = 0,
                 minoallvfaceintcommandline = 0;
    bool mindfacesetcommandline = false, minvfacesetcommandline = false, minoalldfacesetcommandline = false,
         minoallvfacesetcommandline = false;

    // Dummy targets for array pointers: tempXaN stands for an array of rank N
    // with every extent 1, that is one element.
    std::array<std::int32_t, 1> tempia1{}, tempia2{}, tempia3{}, tempia4{}, tempia5{}, tempia6{}, tempia7{};
    std::array<float, 1> tempra1{}, tempra2{}, tempra3{}, tempra4{}, tempra5{}, tempra6{}, tempra7{};
    std::array<double, 1> tempda1{}, tempda2{}, tempda3{}, tempda4{}, tempda5{}, tempda6{}, tempda7{};
    std::array<char, 1> tempca1{' '}, tempca2{' '}, tempca3{' '}, tempca4{' '}, tempca5{' '}, tempca6{' '},
        tempca7{' '};

    // Set-expression evaluation stacks (tops kept by the evaluator).
    kybas1_array<std::int32_t> setexpsizestack, setexpstartstack, setexpstposstack, setexpendposstack;
    std::int32_t dimsetexpstack = 0;
    kybas1_array<std::string> setexpeltstack;      // element names, 12 characters
    kybas1_array<std::string> setexplongeltstack;  // long element names, 40 characters
    std::int32_t dimsetexpeltstack = 0;
    kybas1_array<char> setexpopstack;              // operator characters
    kybas1_array<std::int32_t> setexpopposstack;
    std::int32_t dimsetexpopstack = 0;
    std::int32_t topsetexpstack = 0, topsetexpeltstack = 0, topsetexpopstack = 0;

    // The model's set expressions in coded form.
    kybas1_array<std::int32_t> ntermssetexp;       // per set: terms of its expression
    std::int32_t dimntermssetexp = 0;
    kybas1_array<std::int32_t> setexparray;        // the terms, set after set
    std::int32_t dimsetexparray = 0;
    kybas1_array<std::int32_t> numsetsingleton;    // per set: singleton elements
    std::int32_t dimnumsetsingleton = 0;
    kybas1_array<std::string> setsingletonarray;   // the singleton names, 12 characters, set after set
    std::int32_t dimsetsingletonarray = 0;
};
inline kybas1_module kybas1;

// Puts the module back to the state a process starts in (for tests).
void reset_kybas1();

}  // namespace base
