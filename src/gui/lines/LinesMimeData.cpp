#include "gui/lines/LinesMimeData.h"

QVariant TLinesMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (!hasFormat(mimeType)) {
        return {};
    }
    // Text as bytes is UTF-8, which Qt takes as the local 8-bit encoding on this platform:
    // the lines' own bytes, with no detour through a QString twice their size.
    if (type.id() == QMetaType::QByteArray) {
        const std::string_view bytes = BytesBetween(*Lines, From, To);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return JoinedText(*Lines, From, To);
}
