// The two dialogues that close the closure stage: whether an Environment file,
// an LU file, both or neither are saved (wqesvzv), and the Harwell parameter U,
// the pivoting threshold of the sparse kernels (wqusp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/command_file.h"

namespace closure {

// The closure that a saved file records (the arguments of wren4).
struct saved_closure {
    std::string_view model;
    std::int32_t vers = 0;
    std::string_view modid;
    int nvar = 0;
    std::span<const std::string> vnam;
    std::span<const int> ncomp;
    std::span<const int> excmp;
    std::span<const int> endcmp;
    int mmlist = 0;
    int texlst = 0;
    std::span<const int> exlst;
    int tndlst = 0;
    std::span<const int> endlst;
};

// Saves the Environment file and/or opens the LU file that the Command file's
// "save environment file" / "save lu file" statements or the terminal ask
// for, on unit savun. An Environment file is written whole and closed. An LU
// file is started with the same closure and left open for the LU code:
// savelu true, and files::kylg1.savelu / files::kyun1.saveun set, so that a run
// that ends before the factors are written deletes it. spfile is the
// Environment file being modified when modenv (a new file may not replace it).
// Every saved name is claimed as an output of the run before it is opened.
void wqesvzv(bool useolu, bool dosim, int savun, bool ludecomposetranspose, std::string_view prognv,
             const saved_closure& env, bool& savelu, std::string_view spfile, bool modenv, input::zvcm_module& cm,
             std::string& errmes);

// Claims the names of the Command file's "save environment file" and "save
// lu file" statements as outputs of the run, as wqesvzv claims them again when
// it saves, so that a clash with an input or another output stops the run
// before any output is opened. A saved Environment file named like the one
// the closure modifies is refused as wqesvzv refuses it. The statements are
// left untaken.
void claim_saved_files(const input::zvcm_module& cm, std::string& errmes);

// Settles U: from the old LU file open on luunit when useolu, else from the
// Command file's "harwell parameter =" (absent: 0.1) or the terminal; then
// kept within 0.01 to 1 (a clamped value gives a warning).
void wqusp(bool useolu, int luunit, float& u, input::zvcm_module& cm, std::string& errmes);

}  // namespace closure
