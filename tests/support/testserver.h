// Test helper: a small HTTP/1.1 server on 127.0.0.1, plain or over TLS, that answers each
// request as the test says: any status and headers, a body of any size, delivered at once
// or one byte at a time. It keeps connections open for more requests unless an answer
// says otherwise, and stops by itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace TestPki {
struct Party;
}

class TestServer : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray target; // as on the request line: "/path?query", still percent-encoded
        Headers headers; // in the order sent, names as sent

        // The value of the first header of that name (case-insensitive); null when absent.
        QByteArray header(const QByteArray &name) const;
    };

    struct Answer
    {
        int status = 200;
        Headers headers; // besides Connection and Content-Length
        QByteArray body;
        // Sends the body repeated until it is this long; -1: the body once.
        qint64 bodySize = -1;
        // Content-Length as given; -1: the body's real size; -2: none, the body ends with
        // the connection.
        qint64 contentLength = -1;
        // Sends the body one byte per interval instead of as fast as the client reads it.
        std::chrono::milliseconds trickle {0};
        // Sends "Connection: close" and closes the connection after the answer.
        bool closeConnection = false;
    };

    using Handler = std::function<Answer(const Request &)>;

    // Serves over TLS with the certificate and key of identity, or plain HTTP without one.
    // Stops listening and drops its connections once lifetime has passed.
    TestServer(const TestPki::Party *identity, std::chrono::milliseconds lifetime,
        QObject *parent = nullptr);
    ~TestServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    bool isListening() const;
    quint16 port() const;
    // Whether a client is still connected.
    bool hasConnections() const { return !m_connections.isEmpty(); }

    // Every request read so far, and how many body bytes were handed to the connections.
    QList<Request> requests() const { return m_requests; }
    qint64 bodyBytesSent() const { return m_bodyBytesSent; }
    void clear();

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection;

    void accept();
    void readRequest(Connection *connection);
    void sendMore(Connection *connection);
    void answered(Connection *connection);
    void finish(Connection *connection);

    std::unique_ptr<QTcpServer> m_listener;
    QList<Connection *> m_connections;
    QTimer m_lifetime;
    Handler m_handler;
    QList<Request> m_requests;
    qint64 m_bodyBytesSent = 0;
};
