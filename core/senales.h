#pragma once

// A session logout or a service stop sends SIGTERM, a terminal Ctrl+C sends SIGINT: either ends
// the program in order instead of being swallowed (the embedded database engine catches them for
// itself). The signal handler only writes a byte into a pipe; the event loop reads it and calls
// back, so nothing runs inside the handler but that write.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminacionPorSenal : public QObject {
    Q_OBJECT
public:
    // `alTerminar` gets the signal's number, on the event loop. Install after the database is
    // attached: the engine sets handlers of its own when it loads. The previous handlers come back
    // when the object goes.
    explicit TerminacionPorSenal(std::function<void(int senal)> alTerminar, QObject* parent = nullptr);
    ~TerminacionPorSenal() override;
    TerminacionPorSenal(const TerminacionPorSenal&) = delete;
    TerminacionPorSenal& operator=(const TerminacionPorSenal&) = delete;

private:
    void leer();

    std::function<void(int)> alTerminar_;
    QSocketNotifier* aviso_ = nullptr;
};
