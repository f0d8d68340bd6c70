#pragma once

#include "platform/sheet/sheet.h"

#include <QByteArray>
#include <QDate>

#include <memory>
#include <optional>

class QIODevice;

namespace sheet::detail {

// Spreadsheet serial day numbers count from 30 December 1899.
inline const QDate kSerialEpoch{1899, 12, 30};

QByteArray readFile(const QString& fileName);
void replaceFile(const QString& fileName, const QByteArray& bytes);

// Containers, held by libgsf.
// A member of a zip archive, none when the archive lacks it. Throws Error (NotAWorkbook, or
// Damaged for a zip archive cut short) when `zip` is no archive that can be read, and Error
// (Damaged) when the member inflates to more than `most` bytes.
std::optional<QByteArray> zipMember(const QByteArray& zip, const char* member, qint64 most);
// The same member inflated as it is read, never held whole; `zip` must outlive it. A read that
// fails half way (a damaged archive) ends the stream early, with an error from read().
std::unique_ptr<QIODevice> zipMemberStream(const QByteArray& zip, const char* member, qint64 most);
struct ZipMember {
    const char* name;
    QByteArray bytes;
    bool stored; // written uncompressed (the OpenDocument mimetype must be)
};
QByteArray buildZip(const std::vector<ZipMember>& members);
// A stream of an OLE2 compound file, none when the file lacks it. Throws Error (NotAWorkbook, or
// Damaged for a compound file cut short) when `file` is no compound file that can be read.
std::optional<QByteArray> compoundStream(const QByteArray& file, const char* stream);
QByteArray buildCompoundFile(const char* stream, const QByteArray& bytes);

Sheet readXls(const QByteArray& bytes);
QByteArray buildXls(const Sheet& sheet);
Sheet readOds(const QByteArray& bytes);
QByteArray buildOds(const Sheet& sheet);

} // namespace sheet::detail
