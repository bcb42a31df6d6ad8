// A selection of a TLineStore on the clipboard. It shares the store with the view it came from and
// makes the selected text only when a program asks to paste it, so copying a million lines costs
// nothing until then; as bytes it gives the lines' own bytes.
#pragma once

#include <QMimeData>

#include <memory>

#include "gui/lines/LineStore.h"

class TLinesMimeData final : public QMimeData {
public:
    TLinesMimeData(std::shared_ptr<const TLineStore> lines, TTextPosition from, TTextPosition to)
        : Lines(std::move(lines)), From(from), To(to) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const TLineStore> Lines;
    TTextPosition From;
    TTextPosition To;
};
