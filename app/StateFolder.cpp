#include "app/StateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace korvex {

QString KorvexFolderIn(const char* variable, const QString& underHome)
{
    const QString set = qEnvironmentVariable(variable);
    const QString base = !set.isEmpty() && QDir::isAbsolutePath(set) ? set : QDir::homePath() + u'/' + underHome;
    return QDir::cleanPath(base + QStringLiteral("/korvex"));
}

QString MakePrivateFolder(const QString& folder)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(at);
         at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& at : missing)
        if (!QDir().mkdir(at, ownerOnly) && !QFileInfo(at).isDir())
            return QStringLiteral("the folder \"%1\" could not be made").arg(at);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("\"%1\" is not a folder").arg(folder);
    return {};
}

QString KorvexStateFolder()
{
    return KorvexFolderIn("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString ImageStateKey(const QString& imagePath)
{
    // A file that is gone (a journal left after its image was moved away)
    // keeps the key of its path, through its folder's real name while that
    // is there.
    const QFileInfo file(imagePath);
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) {
        const QString folder = file.absoluteDir().canonicalPath();
        path = folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + u'/' + file.fileName();
    }
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(16));
}

} // namespace korvex
