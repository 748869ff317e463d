#include "platform/gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <new>
#include <utility>

#include "platform/errors.h"
#include "platform/owned.h"

namespace Kyv::Gzip {
namespace {

// Appends the content of the first member to `output` and returns what follows that member.
ByteView InflateMember(ByteView data, Bytes& output) {
  constexpr int GzipFraming = 16;
  z_stream stream{};
  if (inflateInit2(&stream, MAX_WBITS + GzipFraming) != Z_OK) throw std::bad_alloc();
  const Owned<z_stream, inflateEnd> release(&stream);
  stream.next_in = data.data();
  stream.avail_in = static_cast<uInt>(data.size());

  std::array<std::uint8_t, 0x8000> piece;
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    output.insert(output.end(), piece.data(), stream.next_out);
  }
  if (status != Z_STREAM_END) throw FormatError(stream.msg ? stream.msg : "unexpected end of data");
  return data.last(stream.avail_in);
}

}  // namespace

bool HasSignature(ByteView data) { return data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B; }

Bytes Decompress(ByteView data) {
  if (!std::in_range<uInt>(data.size())) throw FormatError("compressed data too large");
  Bytes output;
  do {
    data = InflateMember(data, output);
  } while (HasSignature(data));
  return output;
}

}  // namespace Kyv::Gzip
