// Switching a logical file's unit from one actual file to another.
#include <gtest/gtest.h>

#include "files/kycofl.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

class Kycofl : public FileLayer {
protected:
    files::file_status_table afs{3, {std::string(9, ' '), std::string(9, ' '), std::string(9, ' ')}};
};

TEST_F(Kycofl, FromReadingOneFileToWritingAnotherAtItsEnd) {
    write_file("in.txt", "a\n");
    write_file("out.txt", "old line\n");
    const int unit = take_unit();
    int lfnop = 0;
    std::string errmes;
    output_of([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'r', 't', 1, 2, 3, afs, 0, errmes); });
    EXPECT_EQ(lfnop, 1);
    EXPECT_EQ(afs.rows[0], " r       ");
    EXPECT_TRUE(closed_as_new_header_array.empty());

    output_of([&] { files::kycofl("out.txt", unit, lfnop, 't', 'w', 't', 3, 2, 3, afs, 0, errmes); });
    EXPECT_EQ(errmes, "");
    EXPECT_EQ(lfnop, 3);
    EXPECT_EQ(afs.rows[0], " k       ");
    EXPECT_EQ(afs.rows[2], " w       ");
    files::write_line(unit, "appended");
    files::clseq(unit, "keep", errmes);
    EXPECT_EQ(read_file("out.txt"), "old line\nappended\n");
}

TEST_F(Kycofl, HeaderArrayFileForWritingIsClosedAsNewlyWritten) {
    write_file("a.har", "HA1234");
    write_file("b.har", "HA5678");
    const int unit = take_unit();
    int lfnop = 0;
    std::string errmes;
    output_of([&] { files::kycofl("a.har", unit, lfnop, ' ', 'w', 'h', 1, 1, 3, afs, 0, errmes); });
    output_of([&] { files::kycofl("b.har", unit, lfnop, 'h', 'w', 'h', 2, 1, 3, afs, 0, errmes); });
    EXPECT_EQ(closed_as_new_header_array, std::vector<int>{unit});
    EXPECT_EQ(afs.rows[0][0], 'k');
    EXPECT_EQ(afs.rows[1][0], 'w');
    std::int64_t position = 0;
    files::stream_position(unit, position);
    EXPECT_EQ(position, 6);
}

TEST_F(Kycofl, FailedOpeningIsNotRecordedAsOpen) {
    const int unit = take_unit();
    int lfnop = 0;
    std::string errmes;
    output_of([&] { files::kycofl("missing.txt", unit, lfnop, ' ', 'r', 't', 2, 1, 3, afs, 0, errmes); });
    EXPECT_EQ(errmes, "E-New file not opened");
    EXPECT_EQ(lfnop, 0);
    EXPECT_EQ(afs.rows[1], std::string(9, ' '));
    files::file_status_table none;  // a table of length 0 is never written
    errmes.clear();
    write_file("in.txt", "a\n");
    output_of([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'r', 't', 2, 1, 3, none, 0, errmes); });
    EXPECT_EQ(lfnop, 2);
}

TEST_F(Kycofl, BadArgumentsStop) {
    const int unit = take_unit();
    int lfnop = 0;
    std::string errmes;
    write_file("in.txt", "a\n");
    EXPECT_EQ(stop_message([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'x', 't', 1, 1, 3, afs, 0, errmes); }),
              "E-Unexpected type: x");
    EXPECT_EQ(stop_message([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'r', 'g', 1, 1, 3, afs, 0, errmes); }),
              "E-Unexpected form: g");
    EXPECT_EQ(stop_message([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'r', 't', 1, 1, 3, afs, 80, errmes); }),
              "E-Expect RECL=0");
    EXPECT_EQ(stop_message([&] { files::kycofl("in.txt", unit, lfnop, ' ', 'r', 't', 4, 1, 3, afs, 0, errmes); }),
              "E-File number or status column out of range");
}

}  // namespace
}  // namespace files_test
