#include "StudyFolder.h"

#include "platform/core/Files.h"
#include "qt/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    const QString folderOption = QStringLiteral("--pasta");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == folderOption || arg.startsWith(folderOption + QLatin1Char('='))) {
            QString value;
            if (arg == folderOption) {
                if (i + 1 < arguments.size()) value = arguments[++i];
            } else {
                value = arg.mid(folderOption.size() + 1);
            }
            if (value.isEmpty()) {
                line.action = CommandLine::Action::Error;
                line.error = QStringLiteral("--pasta precisa do nome de uma pasta.");
                return line;
            }
            line.folder = value;
        }
    }
    return line;
}

QString versionText(const QString& version) {
    return QStringLiteral("orvalen %1\n").arg(version);
}

QString helpText() {
    return QStringLiteral(
        "Uso: orvalen [--pasta PASTA]\n"
        "Aplica uma sessão do experimento em tela cheia e grava o registro em PASTA/registro/.\n"
        "\n"
        "  --pasta PASTA  pasta do estudo: materiais e registros (criada se não existir)\n"
        "  --version      mostra a versão e sai\n"
        "  --help         mostra esta ajuda e sai\n"
        "\n"
        "Sem --pasta, vale a variável ORVALEN_PASTA; sem ela, a pasta do programa quando pode\n"
        "ser gravada, senão ~/Orvalen/.\n");
}

StudyFolder chooseStudyFolder(const QString& programFolder, const QString& chosen,
                              const QString& home,
                              const std::function<bool(const QString&)>& canWrite) {
    if (!chosen.isEmpty()) {
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
        return {path, QDir(path) == QDir(programFolder)};
    }
    if (canWrite(programFolder)) return {programFolder, true};
    return {QDir(home).filePath(QStringLiteral("Orvalen")), false};
}

bool folderCanBeWritten(const QString& folder) {
    return canCreateFileIn(folderPath(folder));
}

QString sampleFolderOf(const QString& programFolder) {
    QString shared = QDir::cleanPath(
        QDir(programFolder).filePath(QStringLiteral("../../share/orvalen/amostras")));
    if (QFileInfo(shared).isDir()) return shared;
    return programFolder;
}

namespace {

QString cannotUse(const QString& folder, const char* what) {
    return QStringLiteral("A pasta do estudo %1 não pode ser %2. Escolha outra com --pasta.")
        .arg(QDir::toNativeSeparators(folder), QString::fromUtf8(what));
}

} // namespace

std::optional<QString> prepareStudyFolder(const StudyFolder& folder, const QString& samples,
                                          const QStringList& sampleFiles,
                                          const std::function<bool(const QString&)>& canWrite) {
    QDir dir(folder.path);
    if (!folder.ownFolder) {
        if (!QDir().mkpath(folder.path) || !QFileInfo(folder.path).isDir())
            return cannotUse(folder.path, "criada");
        if (!canWrite(folder.path)) return cannotUse(folder.path, "gravada");
        // A folder that already holds a study keeps its own materials.
        const bool hasStudy = dir.exists(QStringLiteral("configpadrao.txt"));
        const QDir from(samples);
        // The samples folder may be a copied program's own folder, which holds other files too.
        if (!hasStudy && from != dir) {
            for (const QString& name : sampleFiles) {
                const QString target = dir.filePath(name);
                if (QFileInfo::exists(target)) continue;
                // A sample that cannot be copied (a full disk) shows as a missing file at start-up.
                if (!QFile::copy(from.filePath(name), target))
                    qWarning("Orvalen: %s não foi copiado para a pasta do estudo.",
                             qPrintable(name));
            }
        }
    }
    if (!dir.exists(QStringLiteral("registro")) && !folder.ownFolder &&
        !dir.mkdir(QStringLiteral("registro")))
        return cannotUse(dir.filePath(QStringLiteral("registro")), "criada");
    return std::nullopt;
}

} // namespace orv
