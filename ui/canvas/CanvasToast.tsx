// The canvas's one-line notice at the bottom centre of the window.
export function CanvasToast({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div className="canvas-toast" role="status">
      {text}
    </div>
  );
}
