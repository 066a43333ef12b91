#pragma once

#include "shell/VersionCheck.h"

#include <QString>
#include <QStringList>

#include <optional>

// The hand-over to the two small programs that replace the workstation's program, and what those
// programs do (their main() only calls in here):
// - AtualizaVersaoCliente lives in the shared folder of the server settings file. The client writes
//   AtualizaVersaoCliente.ini beside it ([Parametros] Path = the client's folder, Programa = its
//   file name), starts it and ends; it copies its folder's newer program over the client's.
// - VelmoraAtualizador lives in the update folder. It takes "@F1 @M<update folder> @E<program
//   folder> @A<program file>" (folders with every space written as "§") and copies the master copy
//   over the workstation's program.
// Both start the replaced program again.
namespace UpdaterPrograms {

using StartProgram = VersionCheck::StartProgram;

inline constexpr char HandOverSection[] = "Parametros";
inline constexpr char HandOverPathKey[] = "Path";
inline constexpr char HandOverProgramKey[] = "Programa";
// The program being replaced may still be closing (and locked, on Windows): attempts a second apart.
inline constexpr int DefaultAttempts = 30;

// `base` with the platform's executable suffix.
QString executableName(const QString& base);
QString clientUpdaterPath(const QString& folder);
QString handOverIniPath(const QString& folder);

// The server copy exists and was written later than the program, to the second.
bool serverCopyIsNewer(const QString& serverCopy, const QString& programFile);
// Empties and rewrites AtualizaVersaoCliente.ini in `serverFolder` for `programFile`, then starts
// AtualizaVersaoCliente from there without arguments.
bool startClientSelfUpdate(const QString& serverFolder, const QString& programFile, const StartProgram& start,
                           QString* error = nullptr);

// Copies `source` over `target` in one step (the old file stays whole until the new one is complete),
// keeping the source's last-write time so that the next comparison finds them equal.
bool replaceProgram(const QString& source, const QString& target, int attempts = DefaultAttempts,
                    QString* error = nullptr);

// AtualizaVersaoCliente: `ownFolder` is the folder it runs from.
bool runAtualizaVersaoCliente(const QString& ownFolder, const StartProgram& start,
                              int attempts = DefaultAttempts, QString* error = nullptr);

struct UpdaterArguments {
    QString masterFolder;
    QString programFolder;
    QString program;
};
// Accepts the string as one argument or split at its spaces; nothing when a part is missing or the
// program is not a bare file name.
std::optional<UpdaterArguments> parseUpdaterArguments(const QStringList& arguments);
bool runVelmoraAtualizador(const QStringList& arguments, const StartProgram& start,
                           int attempts = DefaultAttempts, QString* error = nullptr);

} // namespace UpdaterPrograms
