/*
 * Formats each search result as one OutputRecord in a buffer and writes the buffer to standard
 * output whenever it reaches kPiece bytes. The lines held after the last piece stay in the buffer
 * until the caller calls flush().
 */
#include "cli/result_printer.h"

#include "cli/output_record.h"
#include "text/datetime.h"

#include <iostream>

namespace verolith::cli {

ResultPrinter::ResultPrinter(bool json) : json_(json) { out_.reserve(kPiece + 4096); }

void ResultPrinter::print(const store::TFileInfo& f)
{
    // Results of one folder mostly share their date: each is written out once.
    if (!hasDate_ || f.Date != lastDate_) {
        date_.clear();
        text::appendDateTime(date_, f.Date);
        lastDate_ = f.Date;
        hasDate_ = true;
    }
    OutputRecord(out_, json_)
        .text("disk", f.DiskId)
        .text("path", f.Path)
        .text("name", f.Name)
        .number("size", f.Size)
        .word("date", date_)
        .end();
    ++printed_;
    if (out_.size() >= kPiece)
        flush();
}

void ResultPrinter::flush()
{
    std::cout.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    std::cout.flush();
    out_.clear();
}

} // namespace verolith::cli
