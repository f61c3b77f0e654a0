// A plain image element for the application's icon set and stored pictures.
// `unoptimized` and `priority` are accepted for callers that pass them and dropped.
import type { ImgHTMLAttributes } from 'react';

export interface AppImageProps extends ImgHTMLAttributes<HTMLImageElement> {
  unoptimized?: boolean;
  priority?: boolean;
}

export function AppImage({
  unoptimized: _unoptimized,
  priority: _priority,
  ...rest
}: AppImageProps) {
  return <img {...rest} />;
}
