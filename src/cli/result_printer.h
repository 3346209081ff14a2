#pragma once
// One line per search result on standard output, written a piece at a time: a search
// may find millions of files.

#include "store/catalogue_records.h"

#include <cstddef>
#include <string>

namespace verolith::cli {

class ResultPrinter {
public:
    explicit ResultPrinter(bool json);

    void print(const store::TFileInfo& f);
    void flush();
    size_t printed() const { return printed_; }

private:
    static constexpr size_t kPiece = 256 * 1024;
    const bool json_;
    std::string out_;
    std::string date_; // the text of lastDate_
    double lastDate_ = 0;
    bool hasDate_ = false;
    size_t printed_ = 0;
};

} // namespace verolith::cli
