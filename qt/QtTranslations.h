#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace orv {

// Qt's own texts (the file dialogs' labels, the message boxes' buttons) in Brazilian Portuguese,
// as every other text of the program, whatever language the system is set to. Looked for beside
// the program first, then where Qt keeps its translations. Null when no catalogue is found: Qt
// then keeps its English texts.
std::unique_ptr<QTranslator> portugueseQtTexts(const QString& programFolder);

} // namespace orv
