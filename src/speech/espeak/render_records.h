#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the program and its render processes (nuoou-render) say to each
// other over pipes, in the machine's byte order.
//
// Program → render process, per piece: a PieceRequest, then its text in
// UTF-8. Closing the pipe ends the process.
//
// Render process → program: first its sample rate as one std::int32_t; then
// per piece any number of sample blocks (a count above 0, then that many
// std::int16_t), closed by kPieceDone, or by kPieceFailed with a reason
// (a std::uint32_t length, then UTF-8).
namespace speech::render_records {

struct PieceRequest {
    std::uint32_t textBytes = 0;
    std::uint8_t sentenceEnd = 0;
};

constexpr std::int32_t kPieceDone = 0;
constexpr std::int32_t kPieceFailed = -1;

// Blocking, through interruptions; false once the other end is gone.
bool writeAll(int fd, const void *data, std::size_t size);
bool readAll(int fd, void *data, std::size_t size);

bool writeFailure(int fd, const QString &reason);

} // namespace speech::render_records
