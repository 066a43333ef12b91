#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Transaction;

// What the error window takes from the main window. Every member may be left empty.
struct ErrorWindowContext {
    QPointer<QWidget> mainWindow;              // the error window is centred on it
    std::function<Transaction*()> transaction; // the shared transaction; nullptr while not connected
    std::function<QString()> loginusuario;
    std::function<void()> todos;                           // "Todos": reloads the active form's rows
    std::function<void(const QString& path)> setJpgGerado; // the last screen capture's path
};
