// The object that holds one open document and its view (the canvas), as the parts below it see
// it: the backups, the import and the tools reach the document, the view and the services the
// document was lent through it without knowing the canvas.
#pragma once

namespace canvas {

class CDocument;
class CViewport;
class ICanvasServices;

class IDocumentHost {
public:
    virtual CDocument& Document() = 0;
    virtual const CDocument& Document() const = 0;
    virtual CViewport& Viewport() = 0;
    virtual const CViewport& Viewport() const = 0;
    virtual ICanvasServices& Services() const = 0;

protected:
    ~IDocumentHost() = default;
};

}  // namespace canvas
