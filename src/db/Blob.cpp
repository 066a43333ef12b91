/*
 * Reads a blob's whole contents into a byte array, and writes a byte array into a new blob whose
 * id is returned. Each function runs inside fbapi::call, which hands its lambda the status object
 * for every Firebird call, and each closes the blob before returning.
 */
#include "Blob.h"

#include "FbApi.h"

using namespace Firebird;

namespace blob {

QByteArray read(IAttachment* attachment, ITransaction* transaction, const ISC_QUAD& id) {
    QByteArray out;
    fbapi::call([&](fbapi::Status* st) {
        // openBlob takes a non-const id pointer, so a local copy of the caller's id is passed.
        ISC_QUAD blobId = id;
        IBlob* b = attachment->openBlob(st, transaction, &blobId, 0, nullptr);
        char buf[32768];
        for (;;) {
            unsigned len = 0;
            const int r = b->getSegment(st, sizeof buf, buf, &len);
            // RESULT_SEGMENT means the buffer held only part of a segment, so it appends like
            // RESULT_OK; any other result, the end of the blob among them, ends the loop.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, static_cast<int>(len));
            else
                break;
        }
        b->close(st);
    });
    return out;
}

ISC_QUAD write(IAttachment* attachment, ITransaction* transaction, const QByteArray& data, bool text) {
    ISC_QUAD id{};
    fbapi::call([&](fbapi::Status* st) {
        // Text blobs are created as text so that the server transliterates them like columns.
        const unsigned char bpb[] = {isc_bpb_version1, isc_bpb_source_type, 1, 1, isc_bpb_target_type, 1, 1};
        IBlob* b = attachment->createBlob(st, transaction, &id, text ? sizeof bpb : 0, text ? bpb : nullptr);
        // Data goes out in 32000-byte segments: 70000 bytes become 32000, 32000 and 6000. Empty
        // data writes no segment and leaves an empty blob.
        constexpr int segment = 32000;
        for (int off = 0; off < data.size(); off += segment) {
            const int len = std::min(segment, static_cast<int>(data.size()) - off);
            b->putSegment(st, static_cast<unsigned>(len), data.constData() + off);
        }
        b->close(st);
    });
    return id;
}

} // namespace blob
