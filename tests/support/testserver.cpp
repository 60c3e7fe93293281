/*
 * Runs the server side of HTTP on the event loop, one answer at a time per connection. accept()
 * ties a socket's signals to a Connection on the heap; readRequest() cuts one head off the buffer,
 * asks the handler for an Answer and writes the response head; sendMore() or the trickle timer
 * feeds the body; answered() then closes the connection or leads back to readRequest(). The
 * answering flag holds a pipelined request in the buffer until the body before it is handed over.
 * finish(), run by disconnected, frees the Connection, so code after an abort() must not touch it.
 */
#include "testserver.h"

#include "testpki.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// A request head beyond this is no request of the tests: the connection is dropped.
constexpr qsizetype maximumRequestSize = 64 * 1024;
// Body bytes are handed to the socket in chunks of this size while less than two chunks wait.
constexpr qint64 chunkSize = 64 * 1024;

} // namespace

struct TestServer::Connection
{
    QTcpSocket *socket = nullptr;
    QByteArray received; // of requests not answered yet
    bool answering = false;
    bool closeAfterAnswer = false;
    QByteArray pattern; // the body, repeated as often as the answer asks
    qint64 offset = 0; // body bytes sent
    qint64 size = 0; // body bytes to send
    QTimer trickle;

    // Bytes written but not yet handed to the system, plain or encrypted.
    qint64 waiting() const
    {
        const auto *secure = qobject_cast<const QSslSocket *>(socket);
        return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
    }
};

QByteArray TestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

TestServer::TestServer(
    const TestPki::Party *identity, std::chrono::milliseconds lifetime, QObject *parent)
    : QObject(parent)
{
    if (!identity) {
        m_listener = std::make_unique<QTcpServer>();
    } else {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(TestPki::pem(identity->certificate)));
        configuration.setPrivateKey(
            QSslKey(TestPki::pem(identity->key), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_listener = std::move(server);
    }
    connect(m_listener.get(), &QTcpServer::pendingConnectionAvailable, this, &TestServer::accept);
    // Loopback only: nothing outside this machine can reach a test's server.
    m_listener->listen(QHostAddress::LocalHost);

    m_lifetime.setSingleShot(true);
    connect(&m_lifetime, &QTimer::timeout, this, [this] {
        m_listener->close();
        // abort() emits disconnected at once, and finish() then takes the connection out of
        // m_connections; the loop therefore walks a copy.
        const QList<Connection *> connections = m_connections;
        for (Connection *connection : connections)
            connection->socket->abort();
    });
    m_lifetime.start(lifetime);
}

TestServer::~TestServer()
{
    for (Connection *connection : std::as_const(m_connections)) {
        // Destroying a connected socket can emit disconnected, which would call finish() for a
        // Connection already deleted; the signals are cut first.
        connection->socket->disconnect(this);
        delete connection;
    }
    // The sockets are the listener's children.
    m_listener.reset();
}

bool TestServer::isListening() const
{
    return m_listener->isListening();
}

// listen() names no port, so the system picks a free one; 0 once the listener is closed.
quint16 TestServer::port() const
{
    return m_listener->serverPort();
}

void TestServer::clear()
{
    m_requests.clear();
    m_bodyBytesSent = 0;
}

void TestServer::accept()
{
    while (m_listener->hasPendingConnections()) {
        auto *connection = new Connection;
        connection->socket = m_listener->nextPendingConnection();
        m_connections.append(connection);
        QTcpSocket *socket = connection->socket;
        connect(
            socket, &QTcpSocket::readyRead, this, [this, connection] { readRequest(connection); });
        connect(
            socket, &QTcpSocket::bytesWritten, this, [this, connection] { sendMore(connection); });
        // waiting() also counts encrypted bytes, and those shrink after bytesWritten, so a TLS
        // socket needs this second signal to be filled up again.
        if (auto *secure = qobject_cast<QSslSocket *>(socket)) {
            connect(secure, &QSslSocket::encryptedBytesWritten, this,
                [this, connection] { sendMore(connection); });
        }
        connect(
            socket, &QTcpSocket::disconnected, this, [this, connection] { finish(connection); });
        connect(socket, &QTcpSocket::errorOccurred, this, [connection] {
            // The client went away: nothing more to send.
            connection->trickle.stop();
            connection->size = connection->offset;
        });
        // One byte per tick, and the end is noticed on the tick after the last byte: a 3-byte body
        // takes four ticks. While the timer is active sendMore() returns early, so the two do not
        // feed the same body.
        connection->trickle.callOnTimeout(this, [this, connection] {
            if (connection->offset >= connection->size) {
                connection->trickle.stop();
                answered(connection);
                return;
            }
            connection->socket->write(
                connection->pattern.mid(connection->offset % connection->pattern.size(), 1));
            ++connection->offset;
            ++m_bodyBytesSent;
        });
        // Bytes may have come in before readyRead was connected, and no signal would announce
        // those again.
        readRequest(connection);
    }
}

void TestServer::readRequest(Connection *connection)
{
    connection->received += connection->socket->readAll();
    if (connection->answering)
        return;
    const qsizetype end = connection->received.indexOf("\r\n\r\n");
    if (end < 0) {
        if (connection->received.size() > maximumRequestSize)
            connection->socket->abort();
        return;
    }
    const QByteArray head = connection->received.left(end);
    // What follows the blank line stays in the buffer and is taken as the start of the next
    // request.
    connection->received.remove(0, end + 4);
    connection->answering = true;

    Request request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    // Recorded before the signal, so a slot already finds the request; the handler runs after it.
    m_requests.append(request);
    Q_EMIT requestReceived();

    Answer answer;
    answer.status = 500;
    if (m_handler)
        answer = m_handler(request);
    // The pattern's length is a divisor below, so it may not be zero. The size still comes from
    // the answer: an empty body with bodySize -1 sends nothing, with bodySize 10 it sends ten
    // times x.
    connection->pattern = answer.body.isEmpty() ? QByteArray("x") : answer.body;
    connection->size = answer.bodySize >= 0 ? answer.bodySize : answer.body.size();
    connection->offset = 0;
    connection->closeAfterAnswer = answer.contentLength == -2 || answer.closeConnection;

    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    if (connection->closeAfterAnswer)
        response += "Connection: close\r\n";
    if (answer.contentLength != -2) {
        response += "Content-Length: "
            + QByteArray::number(
                answer.contentLength >= 0 ? answer.contentLength : connection->size)
            + "\r\n";
    }
    for (const auto &[name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    response += "\r\n";
    connection->socket->write(response);

    if (answer.trickle.count() > 0)
        connection->trickle.start(answer.trickle);
    else
        sendMore(connection);
}

void TestServer::sendMore(Connection *connection)
{
    if (!connection->answering || connection->trickle.isActive())
        return;
    // Starting from an empty buffer, two chunks go in (128 KiB waiting) and the loop stops until a
    // written signal calls it again, so a huge body does not pile up in memory.
    while (connection->offset < connection->size && connection->waiting() < 2 * chunkSize) {
        const qint64 length = std::min(chunkSize, connection->size - connection->offset);
        QByteArray chunk;
        chunk.reserve(length);
        // The body goes on where the last chunk ended in the pattern: with pattern abc, offset 4
        // and length 5, position is 1 and the parts are bc and abc.
        qint64 position = connection->offset % connection->pattern.size();
        while (chunk.size() < length) {
            const qint64 part
                = std::min(length - chunk.size(), connection->pattern.size() - position);
            chunk += connection->pattern.mid(position, part);
            position = 0;
        }
        connection->socket->write(chunk);
        connection->offset += length;
        m_bodyBytesSent += length;
    }
    if (connection->offset >= connection->size)
        answered(connection);
}

void TestServer::answered(Connection *connection)
{
    // answering stays true here, so no further request is read. Written signals still pass through
    // sendMore() to this point; once the state is no longer connected they do nothing.
    if (connection->closeAfterAnswer) {
        // Once everything written has gone out.
        if (connection->socket->state() == QAbstractSocket::ConnectedState)
            connection->socket->disconnectFromHost();
        return;
    }
    connection->answering = false;
    // The next request may have arrived already.
    QTimer::singleShot(0, connection->socket, [this, connection] { readRequest(connection); });
}

void TestServer::finish(Connection *connection)
{
    m_connections.removeOne(connection);
    connection->socket->disconnect(this);
    // Called from the socket's own signal, so the socket may be destroyed only later.
    connection->socket->deleteLater();
    delete connection;
}
