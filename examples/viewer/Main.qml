import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Ostrel

ApplicationWindow {
    id: window

    required property url initialSource
    property int currentIndex: 0
    property bool showsBack: false
    readonly property Pass currentPass: currentIndex < document.passes.length
        ? document.passes[currentIndex] : null
    readonly property var currentCheck: document.verifications[currentIndex]
    // For --screenshot: whether loading has ended, and how.
    readonly property bool settled: document.status === PassDocument.Ready
        || document.status === PassDocument.Error
    readonly property bool loaded: document.status === PassDocument.Ready
    readonly property bool turning: flipAnimation.running

    width: 820
    height: 640
    visible: true
    title: currentPass ? currentPass.organizationName + " – Ostrel viewer" : "Ostrel viewer"

    function signatureText(check) {
        switch (check.status) {
        case Verification.Valid:
            return qsTr("Signed by %1, unchanged").arg(check.organizationName)
        case Verification.Unsigned:
            return qsTr("Not signed")
        case Verification.Tampered:
            return qsTr("Changed since it was signed")
        case Verification.InvalidSignature:
            return qsTr("The signature does not match")
        case Verification.UntrustedSigner:
            return qsTr("Claims to be signed by %1, with an untrusted certificate")
                .arg(check.organizationName || qsTr("someone"))
        case Verification.IdentityMismatch:
            return qsTr("Signed for another pass type or team")
        default:
            return qsTr("The package cannot be checked")
        }
    }

    function flip() {
        if (currentPass && !flipAnimation.running)
            flipAnimation.start()
    }

    PassDocument {
        id: document
        source: window.initialSource
        onPassesChanged: {
            window.currentIndex = 0
            window.showsBack = false
        }
    }

    FileDialog {
        id: openDialog
        title: qsTr("Open a pass")
        nameFilters: [qsTr("Passes (*.pkpass *.pkpasses)"), qsTr("All files (*)")]
        onAccepted: document.source = selectedFile
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: 8
            ToolButton {
                text: qsTr("Open…")
                onClicked: openDialog.open()
            }
            ToolButton {
                text: window.showsBack ? qsTr("Front") : qsTr("Back")
                enabled: window.currentPass !== null
                onClicked: window.flip()
            }
            Label {
                id: signature
                objectName: "signature"
                Layout.fillWidth: true
                elide: Text.ElideRight
                visible: window.currentPass !== null
                text: window.currentCheck ? window.signatureText(window.currentCheck) : ""
                color: window.currentCheck && window.currentCheck.status === Verification.Valid
                    ? "#1b6e1b" : "#8a5a00"
            }
        }
    }

    // What the signature check found, in its own words.
    footer: Label {
        padding: 8
        visible: text !== ""
        wrapMode: Text.Wrap
        text: window.currentPass && window.currentCheck
            ? window.currentCheck.findings.join(" · ") : ""
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ListView {
            id: passList
            objectName: "passList"
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            visible: document.isBundle
            clip: true
            model: document.passes
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: passList.width
                highlighted: index === window.currentIndex
                onClicked: {
                    window.currentIndex = index
                    window.showsBack = false
                }
                contentItem: RowLayout {
                    spacing: 8
                    Image {
                        Layout.preferredWidth: 29
                        Layout.preferredHeight: 29
                        fillMode: Image.PreserveAspectFit
                        source: PassPictures.source(modelData, "icon", Math.ceil(Screen.devicePixelRatio))
                        sourceSize: Qt.size(29 * Screen.devicePixelRatio, 29 * Screen.devicePixelRatio)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: modelData.organizationName
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: modelData.description
                            elide: Text.ElideRight
                            opacity: 0.7
                        }
                    }
                }
            }
        }

        Flickable {
            id: cardArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, card.implicitHeight + 24)
            ScrollBar.vertical: ScrollBar { }

            PassCard {
                id: card
                x: Math.round((cardArea.width - width) / 2)
                y: 12
                pass: window.currentPass
                side: window.showsBack ? CardLayout.Back : CardLayout.Front
                transform: Rotation {
                    id: turn
                    origin.x: card.width / 2
                    origin.y: card.height / 2
                    axis { x: 0; y: 1; z: 0 }
                }
                TapHandler {
                    onTapped: window.flip()
                }
            }
        }
    }

    SequentialAnimation {
        id: flipAnimation
        NumberAnimation { target: turn; property: "angle"; from: 0; to: 90; duration: 120 }
        ScriptAction { script: window.showsBack = !window.showsBack }
        NumberAnimation { target: turn; property: "angle"; from: -90; to: 0; duration: 120 }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: document.status === PassDocument.Loading
    }

    Label {
        anchors.centerIn: parent
        width: parent.width * 0.8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: document.status === PassDocument.Null || document.status === PassDocument.Error
        text: document.status === PassDocument.Error ? document.errorString
            : qsTr("Open a pass (.pkpass) or a bundle of passes (.pkpasses).")
    }
}
