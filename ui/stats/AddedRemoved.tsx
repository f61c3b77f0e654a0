// "+120 −30": words added in green and, when some were removed, the removed in red.
// A count below 0 (older files and the writing-record command can store one) is no
// words at all, and never reads as "+-50".
export function AddedRemoved({ added, removed }: { added: number; removed: number }) {
  return (
    <span className="vc-added-removed">
      <span className="vc-added">+{Math.max(0, added).toLocaleString()}</span>
      {removed > 0 && <span className="vc-removed"> −{removed.toLocaleString()}</span>}
    </span>
  );
}
