#pragma once

// A session logout or a service stop sends SIGTERM, a terminal Ctrl+C sends SIGINT: either ends
// the program in order instead of being swallowed. The two signals are blocked in every thread
// from the start (the embedded database engine runs threads of its own, and a signal handled in
// one of them interrupts the engine in the middle of its work) and read from a signalfd by the
// event loop, so no handler runs anywhere.

#include <QObject>

#include <functional>

class QSocketNotifier;

// Call first in main, before any thread exists: threads take the blocked set of their creator.
void BloquearSenalesDeTerminacion();

class TerminacionPorSenal : public QObject {
    Q_OBJECT
public:
    // `alTerminar` gets the signal's number, on the event loop. The calling thread's signal mask
    // comes back as it was when the object goes.
    explicit TerminacionPorSenal(std::function<void(int senal)> alTerminar, QObject* parent = nullptr);
    ~TerminacionPorSenal() override;
    TerminacionPorSenal(const TerminacionPorSenal&) = delete;
    TerminacionPorSenal& operator=(const TerminacionPorSenal&) = delete;

private:
    void leer();

    std::function<void(int)> alTerminar_;
    int descriptor_ = -1;
    QSocketNotifier* aviso_ = nullptr;
    bool yaBloqueadas_ = false;
};
