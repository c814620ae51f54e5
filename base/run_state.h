// The run-wide state: the package-wide values of a run that belong to no one
// subsystem (program path and directories, command-line results, start stamp,
// Header Array writing policy, arithmetic-problem state, a few solver settings)
// and the named constants that fix the package-wide limits.
//
// One instance, base::zvbas1_variables, lives for the whole process; the
// subsystems read and write its fields directly. Character fields are held as
// std::string without their trailing blanks: an empty string is a blank field,
// and whoever stores a value cuts it to the field's length (given beside it).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace base {

// ---------------------------------------------------------------------------
// Named constants
// ---------------------------------------------------------------------------

// Records of the run switches.
inline constexpr int llzvrcon = 128;
inline constexpr int dimzvrcni = 50;

// Unit table.
inline constexpr int mmaxun = 1024;
inline constexpr int llundesc = 6;
inline constexpr int unitterwid = 80;
inline constexpr int unitwide = 132;
inline constexpr int unitnwide = 999;

// Lengths of texts.
inline constexpr int llfile = 512;
inline constexpr int llfnam = 512;
inline constexpr int mmlfn = 512;
inline constexpr int llerrmes = 70;
inline constexpr int llname = 70;
inline constexpr int llmodel = 8;
inline constexpr int llmodelidentifier = 60;
inline constexpr int lltmdate = 40;
inline constexpr int llsolutionmethod = 6;
inline constexpr int llopsys = 7;
inline constexpr int lenzvcommandline = 2048;
inline constexpr int leniomsgstring = 1024;
inline constexpr int lencreationinformation = 70;
inline constexpr int numlinescreationinformation = 3;
inline constexpr int lenhistory = 60;
inline constexpr int lencoeffplusargsasstring = 128;
inline constexpr int lencommentsparseha = 80;
inline constexpr int lendescdatatype = 13;
inline constexpr int lltscf = 256;
inline constexpr int lleha = 5;
inline constexpr int lltxoo = 3;
inline constexpr int lldftopt = 3;
inline constexpr int llflpb = 4;
inline constexpr int llfilewritetype = 2;
inline constexpr int llcompilername = 6;

// Header Array names, version 1 and the file forms.
inline constexpr int llhd = 4;
inline constexpr int llhdhav1 = 4;
inline constexpr int llhadatatype = 2;
inline constexpr int llhastoremeth = 4;
inline constexpr int lenstoragemethodha = 4;
inline constexpr int llcshav1 = 12;
inline constexpr int llstelhav1 = 12;
inline constexpr int llsthav1 = 12;
inline constexpr int llnamehav1 = 70;

// Name limits by where a name lives: in the program, on a Header Array file,
// in a version-2 array, in a model table file.
inline constexpr int maxlenheadhafile = 40;
inline constexpr int maxlenheadhav2 = 40;
inline constexpr int maxlenheadtabfile = 4;
inline constexpr int maxlencoeffzv = 40;
inline constexpr int maxlencoeffhafile = 40;
inline constexpr int maxlencoeffhav2 = 40;
inline constexpr int maxlencoefftabfile = 12;
inline constexpr int maxlensetzv = 40;
inline constexpr int maxlensethafile = 40;
inline constexpr int maxlensethav2 = 40;
inline constexpr int maxlensettabfile = 12;
inline constexpr int maxlenseteltzv = 40;
inline constexpr int maxlensetelthafile = 40;
inline constexpr int maxlensetelthav2 = 40;
inline constexpr int maxlensetelttabfile = 12;
inline constexpr int maxlenlongnamehafile = 1024;
inline constexpr int maxlenlongnamehav2 = 1024;
inline constexpr int maxlenlongnametabfile = 70;

// Dimensions and arguments.
inline constexpr int maxdimzv = 15;
inline constexpr int maxdimhafile = 15;
inline constexpr int mmcsarg = 7;
inline constexpr int mmcsarghafile = 15;
inline constexpr int mmcsargtabfile = 7;
inline constexpr int mmcsargv3 = 15;
inline constexpr int mmvcarg = 7;
inline constexpr int mmvcargtabfile = 7;
inline constexpr int mmvcargv3 = 15;
inline constexpr int mmcsvcargtabfile = 7;

// Other counts.
inline constexpr int mssdec = 200;
inline constexpr int mmdt4b = 512;
inline constexpr int maxdmstsl = 3;
inline constexpr int maxextraerrorinfolines = 10;
inline constexpr int maxthreads = 10;
inline constexpr int maxarithmeticproblemwarnings = 20;
inline constexpr int zvfilenumberblanks = 4;

// Command-line tables (sizes of the arrays below).
inline constexpr int dimpginfiles = 4;
inline constexpr int dimpgoutfiles = 3;
inline constexpr int dimpgotherwordscommandline = 20;

// Kinds of Header Array data: bytes of integers and reals; sizes are 8-byte.
inline constexpr int kind_intha = 4;
inline constexpr int kind_realha = 4;
inline constexpr int hasizekind = 8;
inline constexpr long long zerohasizekind = 0;
inline constexpr long long onehasizekind = 1;
inline constexpr long long zeroi8 = 0;
inline constexpr long long onei8 = 1;

// Reals.
inline constexpr float bigval = 1.0e10f;
inline constexpr float zvone = 1.0f;
inline constexpr float zvzero = 0.0f;
inline constexpr float maxsizesparsehaasreal = 2147483648.0f;  // 2 to the power 31

// Texts (fixed-length texts are given blank-padded to their length).
inline constexpr std::string_view filpb = "    ";
inline constexpr std::string_view zvfilenumberblanksheader = "XXNB";
inline constexpr std::string_view zvfilewritetypeheader = "XXWT";
inline constexpr std::string_view zv4bwritetype = "4b";
inline constexpr std::string_view zvhawritetype = "ha";
inline constexpr std::string_view hastmethfull = "FULL";
inline constexpr std::string_view hastmethsparse = "SPSE";
inline constexpr std::string_view opsyswindows = "windows";
inline constexpr std::string_view opsysunix = "unix   ";
inline constexpr std::string_view writehav2never = "n";
inline constexpr std::string_view writehav2always = "a";
inline constexpr std::string_view writehav2ifneeded = "y";
inline constexpr std::string_view writehav3never = "n";
inline constexpr std::string_view writehav3always = "a";
inline constexpr std::string_view writehav3ifneeded = "y";

// Compiler names (6 characters, blank-padded) and their two-letter codes, in
// the order in which a name is looked up.
struct CompilerCode {
    std::string_view name;
    std::string_view code;
};
inline constexpr std::array<CompilerCode, 10> compiler_codes{{
    {"LF90  ", "L9"},
    {"LF95  ", "L5"},
    {"IF32  ", "I3"},
    {"IF64  ", "I6"},
    {"IF64IT", "4I"},
    {"Unix  ", "UN"},
    {"??    ", "??"},
    {"GFUnix", "GU"},
    {"GF32  ", "G3"},
    {"GF64  ", "G6"},
}};
// The compiler name of this build: the one place it is defined, shared by the
// program and the writer of the auxiliary files.
inline constexpr std::string_view this_build_compiler_name = "GFUnix";

// ---------------------------------------------------------------------------
// The run-wide state
// ---------------------------------------------------------------------------

struct zvbas1_variables_module {
    // Program, directories and environment (texts of at most 512 characters).
    std::string programfullpathname;
    bool programfullpathnameknown = false;
    std::string currentdirectory;
    bool currentdirectoryknown = false;
    std::string envvaluezvdirasstring;  // ZVDIR, cached on first use
    bool envvaluezvdirknown = false;
    std::string envvaluetempasstring;  // TEMP, cached
    bool envvaluetempknown = false;

    // Command line (filled by the command-line reader).
    std::string zvcommandline;  // at most lenzvcommandline; first 1024 used
    std::string cmdfil;         // Command file named by -cmf
    bool cmfcml = false;
    std::string stifil;  // Stored-input file named by -sti
    bool sticml = false;
    std::string logfil;  // LOG file named by -log, -lon or -los
    bool logcml = false;
    bool loncml = false;
    std::array<std::string, dimpginfiles> pginfiles{};
    int pgnuminfiles = 0;
    int pgmaxallowedinfiles = 0;
    std::array<std::string, dimpgoutfiles> pgoutfiles{};
    int pgnumoutfiles = 0;
    int pgmaxallowedoutfiles = 0;
    std::array<std::string, dimpgotherwordscommandline> pgotherwordscommandline{};
    std::array<int, dimpgotherwordscommandline> lenpgotherwordscmdline{};
    int pgnumotherwordscommandline = 0;
    int pgmaxotherwordscommandline = 0;
    bool donozvparsecommandline = false;

    // Start of the run, for the elapsed-time reports.
    int runstartyear = 0;
    int runstartdayno = 0;
    int runstartsecondsno = 0;

    // Header Array writing policy.
    std::string writehav2char = "n";  // 1 character: "n" never, "a" always, "y" if needed
    std::string writehav3char = "y";
    bool writesparseha = true;
    float sparsehamaxfraction = 0.4f;
    bool echosparseheaderreadswrites = false;
    bool putcv_write_log_report = false;

    // Arithmetic problems and errors.
    bool arithmeticproblemfatal = false;  // the start routine makes it true
    int numberarithmeticproblemsfound = 0;
    bool intarithproblem = false;  // an integer operation overflowed
    bool zvinternalerroroccurred = false;
    std::string iomsgstring;  // at most leniomsgstring

    // Solver settings.
    std::string compressma48a = "no";            // 3 characters
    std::string increasemmnzratema48 = "veryfast";  // few, slow, medium, fast, veryfast
    float totalcpuforcompressionsma48a = 0.0f;
    float totalcpuforreallocatesma48 = 0.0f;
    std::string kymnzworkfile = "zvxxx.w5k";
    bool inmultithreadmode = false;
    bool pgknowscputimes = false;
    bool checkwithzvarrpos = true;
    std::string programslfilewritetype;   // 2 characters; the run driver sets "ha"
    std::string programeqfilewritetype;   // 2 characters
    std::string programenvfilewritetype;  // 2 characters
    std::string tfilpb;                   // 4-character scratch field
    bool echotbsmislevel = false;

    // Puts every field back to the value the process starts with.
    void reset() { *this = zvbas1_variables_module{}; }
};

inline zvbas1_variables_module zvbas1_variables;

}  // namespace base
