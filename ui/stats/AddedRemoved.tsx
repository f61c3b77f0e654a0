// "+120 −30": words added in green and, when some were removed, the removed in red.
export function AddedRemoved({ added, removed }: { added: number; removed: number }) {
  return (
    <span className="vc-added-removed">
      <span className="vc-added">+{added.toLocaleString()}</span>
      {removed > 0 && <span className="vc-removed"> −{removed.toLocaleString()}</span>}
    </span>
  );
}
