#pragma once
// One zlib stream made on several threads, byte for byte the one a single deflate() call at
// the default level writes (deflateInit(Z_DEFAULT_COMPRESSION): level 6, 32 KiB window,
// memLevel 8, default strategy, the whole input at once with Z_FINISH). Saved streams are
// compared byte for byte with older saves and read by other programs, so "as good as zlib"
// is not enough: the bytes must be zlib's.
//
// The input is cut into pieces parsed side by side; each piece starts from an empty lazy
// state, which matches the sequential parse from the first point both reach at the end of a
// match; the pieces are joined there (the parse of a piece is carried on until it meets the
// next one) and the joined parse is coded into blocks exactly as zlib codes its own. The
// result is expanded again and compared with the input before it is handed out.
//
// The pieces are parsed by this unit's own rewrite of zlib's parse, not by zlib run on each
// piece: zlib stores a block it cannot shrink, and the symbols of a stored block are lost, yet
// where zlib's own blocks end depends on them.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace deflate_parallele {

// The pieces run on the program's working threads (platform/en_parallele.h).
struct decoupage
{
    qsizetype morceau = 0;              // bytes parsed as one piece (the last one takes the rest)
    qsizetype recouvrement = 64 * 1024; // how far a piece's parse runs into the next one
};

// The cutting used for `taille` input bytes: one piece per core, of 1 MiB at least.
decoupage decoupage_pour(qsizetype taille);

// The zlib stream of `octets`, identical to the sequential one; none when the input is 1 GiB
// or more (zlib is then fed in pieces) or when the stream does not give the input back.
std::optional<QByteArray> flux_zlib(QByteArrayView octets, const decoupage &d);

} // namespace deflate_parallele
