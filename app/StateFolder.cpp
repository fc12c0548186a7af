#include "app/StateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace korvex {

QString KorvexStateFolder()
{
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !stateHome.isEmpty() && QDir::isAbsolutePath(stateHome)
                             ? stateHome
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/korvex"));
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
