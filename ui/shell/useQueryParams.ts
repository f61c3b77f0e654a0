// The query of the current route (the part after "?" in the address fragment) as
// a read-only map; absent names read as null. Views that use it render again
// after every navigation.
import { useSearchParams } from 'react-router-dom';

export type QueryParams = Pick<
  URLSearchParams,
  'get' | 'getAll' | 'has' | 'entries' | 'keys' | 'values' | 'forEach' | 'toString' | 'size'
>;

export function useQueryParams(): QueryParams {
  const [params] = useSearchParams();
  return params;
}
