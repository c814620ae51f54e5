// The shared state of the program's own files: their open and keep flags
// (kylg1), their unit numbers (kyun1) and the scratch directory's name.
#pragma once

#include <string>

namespace files {

// Open flags are true while their file is open; keep flags when the end of the
// run keeps the file.
struct kylg1_record {
    bool axsop = false, axtop = false, bcvop = false, cwkop = false, dspop = false, dwkop = false,
         eqsop = false, ewkop = false, iwkop = false, slnop = false, slxop = false, smdop = false,
         stpop = false, swkop = false, uwkop = false, luop = false, savelu = false, kpbcv = false,
         kpdsp = false, kpeqs = false, kpsln = false, kpslx = false, kpsmd = false, kpstp = false,
         pwkop = false, exsop = false, sbtop = false, pnsop = false, ensop = false;
};
inline kylg1_record kylg1;

// Unit numbers of the run files, 0 until a unit is taken.
struct kyun1_record {
    int eqsun = 0, smdun = 0, stpun = 0, bcvun = 0, axsun = 0, axtun = 0, cwkun = 0, swkun = 0, slnun = 0,
        ewkun = 0, envun = 0, shun = 0, uwun = 0, dwkun = 0, slxun = 0, uxun1 = 0, uxun2 = 0, uxun3 = 0,
        uxun4 = 0, iwkun = 0, saveun = 0, pwkun = 0, exsun = 0, sbtun = 0, pnsun = 0, ensun = 0;
};
inline kyun1_record kyun1;

// The scratch directory's name (at most 512 characters; the field of module
// kybas1 that this layer owns).
struct scratch_directory_record {
    std::string progscratchdir;
};
inline scratch_directory_record scratch_directory;

// Clears every open and keep flag of kylg1.
void kyipfl();

// Sets progscratchdir from the Command file's name: its stem (up to the last
// ".") followed by "-xxzvxxx". Without a Command file it leaves it unchanged.
void kyfindscrdir(std::string& errmes);

// Puts kylg1, kyun1 and the scratch directory's name back to their start.
void reset_run_files();

}  // namespace files
