#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Transaction;

// The GUI-free steps of the start-up: the backup-age warning, the client self-update test and the
// login check. The splash window calls them in its order.
namespace Startup {

// Reads IBUtil.INI in the program folder. When MensagemAlerta is exactly "S" and the last backup is
// at least DiasMensagem days before `today`, returns the warning text. A threshold or date that does
// not convert raises VelmoraError with the platform's conversion text.
std::optional<QString> backupAgeWarning(const QString& programFolder, const QDate& today);

// The client self-update test: the server copy is the folder of the server settings file plus the
// running program's file name. When it exists and was written later than the running program (to
// the second), AtualizaVersaoCliente.ini in that folder is emptied and rewritten with the program's
// folder (with its trailing separator) and file name, and the path of AtualizaVersaoCliente to start
// is returned. Equal or older copies give nothing.
std::optional<QString> prepareClientSelfUpdate(const QString& serverSettingsPath, const QString& programFilePath);

// Last-write time of a file as date-time text, to the second ("" for a missing file).
QString DataHoraArquivo(const QString& fileName);

struct LoginResult {
    int grupousuario = 0;
    int codusuario = 0;
};

// Checks login and password against sis_usuario; nullopt when they do not match. Passwords are kept
// as salted hashes; a row that still holds the password in plain text is accepted once and its
// password rewritten as a hash (committed at once). `password` is the text as the password box gives
// it (already lower case).
std::optional<LoginResult> checkLogin(Transaction& transaction, const QString& login, const QString& password);

} // namespace Startup
