// Feeds arbitrary bytes to the one-pass split of CSV rows (at both its widths) and to libcsv
// reading the same rows: the two must read the same cells on the same lines, the same fault or
// unfinished last row, and the same count of lines, with the comma and with the separator of the
// first line; and the split tells truly whether each row's cells are printable ASCII.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/csv_reader.h"
#include "tests/records/csv_rows.h"

namespace {

std::vector<std::string> RowsOf(std::string_view text, sq::CsvReader::Separator separator,
                                sq::CsvReader::Splitting splitting) {
  const int fd = ::memfd_create("sq-fuzz", 0);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0) {
    std::abort();
  }
  std::vector<std::string> rows;
  {
    sq::CsvReader reader(fd, separator, splitting);
    rows = sq::testing::ReadAll(reader, splitting != sq::CsvReader::Splitting::ParserAlone);
    rows.push_back("lines " + std::to_string(reader.LinesRead()));
  }
  ::close(fd);
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto separator :
       {sq::CsvReader::Separator::Comma, sq::CsvReader::Separator::AsTheFirstLine}) {
    const std::vector<std::string> parsed =
        RowsOf(text, separator, sq::CsvReader::Splitting::ParserAlone);
    if (RowsOf(text, separator, sq::CsvReader::Splitting::OnePass) != parsed ||
        RowsOf(text, separator, sq::CsvReader::Splitting::OnePassNarrow) != parsed) {
      std::abort();
    }
  }
  return 0;
}
