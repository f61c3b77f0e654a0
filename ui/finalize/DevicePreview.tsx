// The e-book preview: the book's pages as an e-reader would show them.
import type { LayoutSettings } from '../export/layout';
import type { PrintPage } from './paginate';

export interface DevicePreviewProps {
  pages: PrintPage[];
  layout: LayoutSettings;
  bookTitle: string;
}

export function DevicePreview({ bookTitle }: DevicePreviewProps) {
  return <div className="device-preview">{bookTitle}</div>;
}
