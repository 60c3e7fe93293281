// Opens the package named by the last argument and reads it through every kind of type
// the module offers: the document, a pass, a verification, and a picture's URL.
import QtQml
import Ostrel

QtObject {
    property PassDocument document: PassDocument {
        source: Qt.resolvedUrl("file://" + Qt.application.arguments[Qt.application.arguments.length - 1])
    }
    readonly property string result: document.status === PassDocument.Error ? "error: " + document.errorString
        : document.status !== PassDocument.Ready ? ""
        : [document.pass.organizationName,
           document.verifications[0].status === Verification.Unsigned ? "unsigned" : "signed",
           PassPictures.source(document.pass, "icon", 2).toString().startsWith("image://") ? "picture" : "no picture"
          ].join(", ")
}
