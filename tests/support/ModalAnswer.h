// A test's answer to a modal window: while the object lives, the first modal dialog of type T
// that is shown is handed to the answer (which closes it) from inside the dialog's own event loop.
// Answered() tells whether such a dialog was shown.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <utility>

namespace vltest {

template <typename T>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer_.stop();
            answered_ = true;
            answer_(dialog);
        });
        timer_.start();
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    bool Answered() const { return answered_; }

private:
    std::function<void(T*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

}  // namespace vltest
